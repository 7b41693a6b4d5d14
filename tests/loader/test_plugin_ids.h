/* Resource numbers of the test plug-in, shared by its resource script and the tests. */
#ifndef TARQUEL_TESTS_LOADER_TEST_PLUGIN_IDS_H
#define TARQUEL_TESTS_LOADER_TEST_PLUGIN_IDS_H

#define TEST_PIPL 16000
#define TEST_DIALOG_EX 16010
#define TEST_DIALOG 16005
#define TEST_MENU 16010
#define TEST_MENU_EX 16011

#define TEST_SLIDER 4
#define TEST_RESET 15
#define TEST_TRIANGLE 17
#define TEST_PREVIEW 18
#define TEST_POPUP 21

#endif
