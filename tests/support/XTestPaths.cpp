/*
 * Each function returns a path macro that the header does not define, so the build must supply all
 * four.
 */
#include "tests/support/XTestPaths.h"

const char* XtestFixturesFolder()
{
    return DZ_TEST_FIXTURES_PATH;
}

const char* XtestApplicationFile()
{
    return DZ_TEST_APPLICATION_PATH;
}

const char* XtestSourceRootFolder()
{
    return DZ_TEST_SOURCE_ROOT_PATH;
}

const char* XtestBuildFolder()
{
    return DZ_TEST_BUILD_PATH;
}
