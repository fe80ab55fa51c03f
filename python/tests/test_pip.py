# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
"""pip installs the package with no network: setuptools of the system, no
build isolation, no index."""

import os
import shutil
import subprocess
import sys

import pytest

SRC = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')


def test_pip_install_offline(tmp_path):
    pytest.importorskip('ensurepip', reason='%s has no ensurepip: install python3-venv' % sys.executable)
    setuptools = pytest.importorskip('setuptools', reason='no setuptools: install python3-setuptools')
    if tuple(int(v) for v in setuptools.__version__.split('.')[:2]) < (70, 1):
        pytest.importorskip('wheel', reason='setuptools %s builds wheels with the package wheel: '
                            'install python3-wheel' % setuptools.__version__)
    # A copy, so that the build leaves nothing in the source tree.
    src = tmp_path / 'python'
    shutil.copytree(SRC, src, ignore=shutil.ignore_patterns('tests', '__pycache__', 'build', '*.egg-info'))
    env = tmp_path / 'env'
    # pip and the new interpreter load no Tcl: no sanitizer runtime for them.
    plain = {k: v for k, v in os.environ.items() if k != 'LD_PRELOAD'}
    subprocess.run([sys.executable, '-m', 'venv', '--system-site-packages', str(env)], check=True, env=plain)
    run = subprocess.run([str(env / 'bin' / 'pip'), 'install', '--no-index', '--no-build-isolation',
                          '--disable-pip-version-check', str(src)],
                         capture_output=True, text=True, env=plain)
    assert run.returncode == 0, run.stdout + run.stderr
    out = subprocess.run([str(env / 'bin' / 'python'), '-c',
                          'import os, vupraw; d = os.path.dirname(vupraw.__file__); '
                          'print(vupraw.__version__, sorted(os.listdir(d)))'],
                         cwd=str(tmp_path), capture_output=True, text=True, check=True,
                         env=plain).stdout.split(' ', 1)
    sys.path.insert(0, SRC)
    import vupraw
    assert out[0] == vupraw.__version__
    for name in ('__init__.py', '__main__.py', 'arrays.py', 'py.typed'):
        assert repr(name) in out[1]
