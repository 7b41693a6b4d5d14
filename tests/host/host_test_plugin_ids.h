/* String ids of the host test plug-in, shared by its resource script and the tests. */
#ifndef TARQUEL_TESTS_HOST_TEST_PLUGIN_IDS_H
#define TARQUEL_TESTS_HOST_TEST_PLUGIN_IDS_H

#define kTestStringList 100
#define kTestCategoryIndex 1 /* "Testing" */
#define kTestAccentsIndex 2  /* "H\u00e9llo w\u00f6rld" and two blanks */

#endif
