// Identifiers of the resources carried by morvane.exe (shared by the
// resource script and the code).
#pragma once

#define IDI_PROGRAM 1

#define IDR_CATALOGUE_DATABASE 100
#define IDR_MAIN_BACKGROUND 101
#define IDR_ABOUT_BACKGROUND 102
#define IDR_CLOSE_NORMAL 103
#define IDR_CLOSE_HOT 104
#define IDR_SEARCH_MAGNIFIER 105
#define IDR_HELP_TEXT 110
#define IDR_ABOUT_TEXT 111
