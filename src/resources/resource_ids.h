// Numeric ids of the DLL's resources, shared by the resource script and code.
#pragma once

#define IDB_TREE_MAPPED 3
#define IDB_TREE_AUDIOCD 123
#define IDB_TREE_CD 125
#define IDB_TREE_HARD 131
#define IDB_TREE_NETWORK 132
#define IDB_TREE_OTHER 133
#define IDB_TREE_REMOVABLE 134

#define IDI_LOGO_LARGE 113
#define IDI_LOGO_SMALL 114
#define IDI_POSITION 148
#define IDI_PLAYING 149
#define IDI_FOLDER 150
#define IDI_FILE 151
#define IDI_SONG 152
#define IDI_PARENT 154
#define IDI_POSITION_DIAMOND 155
#define IDI_SEARCH 160
#define IDI_POSITION_PIN 161
#define IDI_EDITOR 162
#define IDI_SETTINGS 165

#define IDC_DROP 140
#define IDR_POPUPS 102

#define IDD_ABOUT 153
#define IDD_BROWSER_ONE 221
#define IDD_OPTIONS 222
#define IDD_BROWSER_SIDE 223
#define IDD_BROWSER_STACKED 224
