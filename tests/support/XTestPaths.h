#pragma once

// Where the test programs find the fixtures, the source tree, the built application and the build
// folder (which keeps the node packages the tests use, in node_modules). The paths
// are compiled into XTestPaths.cpp alone, so that every other test source compiles to the same
// object in any checkout of the tree and the compiler cache serves them all.
const char* XtestFixturesFolder();
const char* XtestApplicationFile();
const char* XtestSourceRootFolder();
const char* XtestBuildFolder();

#define DZ_TEST_FIXTURES XtestFixturesFolder()
#define DZ_TEST_APPLICATION XtestApplicationFile()
#define DZ_TEST_SOURCE_ROOT XtestSourceRootFolder()
#define DZ_TEST_BUILD XtestBuildFolder()
