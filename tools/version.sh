#!/bin/sh
# version.sh -- prints the version of vup::raw and vup::base: the project
# version in CMakeLists.txt, the one place it is written.
#
# Copyright (c) 2026 The vup::raw developers.
# See the file "LICENSE" for terms of use and redistribution.
sed -n 's/^project(vupraw VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt"
