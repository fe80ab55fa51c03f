# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""The package's type hints hold: mypy --strict over it finds nothing."""

import os
import subprocess
import sys

import pytest

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def test_mypy_strict(tmp_path):
    pytest.importorskip('mypy', reason='%s has no mypy: install python3-mypy' % sys.executable)
    # mypy loads no Tcl: no sanitizer runtime for it.
    plain = {k: v for k, v in os.environ.items() if k != 'LD_PRELOAD'}
    r = subprocess.run([sys.executable, '-m', 'mypy', '--strict', '--cache-dir', str(tmp_path),
                        'vupraw'], cwd=SRC, capture_output=True, text=True, env=plain)
    assert r.returncode == 0, r.stdout + r.stderr
