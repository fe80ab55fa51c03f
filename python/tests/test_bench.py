# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""bench/python.py keeps working: one small run, every row printed (no
figure is checked; the bench reports them)."""

import os
import subprocess
import sys

import pytest

BENCH = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'bench', 'python.py')


def test_bench_runs():
    pytest.importorskip('numpy', reason='numpy is missing: install python3-numpy')
    r = subprocess.run([sys.executable, BENCH, '--size', '64', '--repeat', '1'],
                       capture_output=True, text=True, timeout=120)
    assert r.returncode == 0, r.stdout + r.stderr
    rows = [line.split('  ')[1].strip() for line in r.stdout.splitlines() if line.startswith('  ')]
    assert rows[:5] == ['from_array', 'file read', '-data of bytes', 'from_array, range given',
                        'file read, range given']
