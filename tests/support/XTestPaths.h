#pragma once

// Where the test programs find the fixtures, the source tree and the built application. The paths
// are compiled into XTestPaths.cpp alone, so that every other test source compiles to the same
// object in any checkout of the tree and the compiler cache serves them all.
const char* XtestFixturesFolder();
const char* XtestApplicationFile();
const char* XtestSourceRootFolder();

#define DZ_TEST_FIXTURES XtestFixturesFolder()
#define DZ_TEST_APPLICATION XtestApplicationFile()
#define DZ_TEST_SOURCE_ROOT XtestSourceRootFolder()
