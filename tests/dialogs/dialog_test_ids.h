// Numbers of the dialog manager's test resources, shared by the resource script and the tests.
#pragma once

#define KINDS_DIALOG 100
#define UNKNOWN_CLASS_DIALOG 101
#define OWNER_DRAWN_DIALOG 102
#define SYSTEM_FONT_DIALOG 103
#define TYPE_MENU 200
#define FLAT_MENU 201
#define NESTED_MENU 202
