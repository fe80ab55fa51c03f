/*
 * replay.cpp --
 *
 *	Runs the fuzz entry on saved inputs (files, or every file of the
 *	directories named) without libFuzzer: the regression test of the
 *	seed corpus and of every input that once made the harness fail.
 *
 * Copyright (c) 2026 The vup::raw developers.
 * See the file "LICENSE" for terms of use and redistribution.
 */

#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size);

static void
collect(const std::string &path, std::vector<std::string> &files)
{
    struct stat st;

    if (stat(path.c_str(), &st) != 0) {
	fprintf(stderr, "replay: cannot read %s\n", path.c_str());
	exit(2);
    }
    if (!S_ISDIR(st.st_mode)) {
	files.push_back(path);
	return;
    }
    DIR *dir = opendir(path.c_str());
    std::vector<std::string> names;

    while (dir != NULL) {
	struct dirent *e = readdir(dir);

	if (e == NULL) {
	    break;
	}
	if (e->d_name[0] != '.') {
	    names.push_back(e->d_name);
	}
    }
    if (dir != NULL) {
	closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const std::string &n : names) {
	collect(path + "/" + n, files);
    }
}

int
main(int argc, char **argv)
{
    std::vector<std::string> files;

    for (int i = 1; i < argc; i++) {
	collect(argv[i], files);
    }
    LLVMFuzzerInitialize(&argc, &argv);
    for (const std::string &f : files) {
	std::ifstream in(f, std::ios::binary);
	std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
		std::istreambuf_iterator<char>());

	LLVMFuzzerTestOneInput((const uint8_t *) bytes.data(), bytes.size());
    }
    fprintf(stderr, "replay: %zu inputs, no failure\n", files.size());
    return files.empty() ? 1 : 0;
}
