// Every id of the DLL's resources and of their controls and commands, by
// name: shared by the resource script, the code and the tests. Plain
// #defines, since the resource compiler reads this file too.
#pragma once

// ---- bitmaps: the tree images ----
#define IDB_TREE_MAPPED 3
#define IDB_TREE_AUDIOCD 123
#define IDB_TREE_CD 125
#define IDB_TREE_HARD 131
#define IDB_TREE_NETWORK 132
#define IDB_TREE_OTHER 133
#define IDB_TREE_REMOVABLE 134

// ---- icons ----
#define IDI_LOGO_LARGE 113
#define IDI_LOGO_SMALL 114
#define IDI_POSITION 148
#define IDI_PLAYING 149
#define IDI_FILE 150
#define IDI_FOLDER 151
#define IDI_SONG 152
#define IDI_PARENT 154
#define IDI_POSITION_DIAMOND 155
#define IDI_SEARCH 160
#define IDI_POSITION_PIN 161
#define IDI_EDITOR 162
#define IDI_REFRESH 165

#define IDC_DROP 140  // the cursor where a drop is possible

// ---- menu 102 and its commands ----
// Popups by position: 0 the root node, 1 several rows, 2 a folder, 3 the
// drop menu, 4 a song, 5 another file, 6 no row, 7 a position row.
#define IDR_POPUPS 102
#define IDM_ABOUT 40002
#define IDM_CONFIGURATION 40003
#define IDM_PLAY 40005
#define IDM_ENQUEUE 40006
#define IDM_DELETE 40007
#define IDM_MAP_FOLDER 40009
#define IDM_COPY_HERE 40010
#define IDM_CANCEL_DROP 40011
#define IDM_MOVE_HERE 40012
#define IDM_FILE_INFO 40013
#define IDM_OPEN 40014
#define IDM_AUTO_NAME 40016
#define IDM_NEW_FOLDER 40017
#define IDM_RENAME 40021
#define IDM_ADD_POSITION 40022
#define IDM_DELETE_POSITION 40023

// ---- dialogs ----
#define IDD_ABOUT 153
#define IDD_POSITIONS_EDITOR 159
#define IDD_MAPPED_FOLDERS 162
#define IDD_BROWSER_ONE 221
#define IDD_OPTIONS 222
#define IDD_BROWSER_SIDE 223
#define IDD_BROWSER_STACKED 224

// ---- the browser views (221, 223, 224) ----
#define IDC_STATUS 1001        // the one list's status line (221)
#define IDC_SEARCH0 1006
#define IDC_PATH0 1007
#define IDC_PATH1 1008
#define IDC_SEARCH1 1009
#define IDC_CONFIG 1018
#define IDC_LIST0 1031
#define IDC_LIST1 1032
#define IDC_SEARCH_LABEL 1064  // 221: "Search:"
#define IDC_LISTS_HLINE 1064   // 224: the line between the lists
#define IDC_REFRESH 1065
#define IDC_STATUS0 1073       // the two-list views' status lines
#define IDC_STATUS1 1074
#define IDC_PANEL_LINE 1104    // the two-list views' line above the open panel
#define IDC_LISTS_VLINE 1128   // 223: the line between the lists
// The inline edit panel along the bottom edge, hidden until it opens.
#define IDC_PANEL_OK 1055
#define IDC_PANEL_CANCEL 1056
#define IDC_PANEL_MINUTES 1063
#define IDC_PANEL_NAME 1081
#define IDC_PANEL_FRAME 1085
#define IDC_PANEL_CAPTION 1087
#define IDC_PANEL_NAME_LABEL 1088
#define IDC_PANEL_SECONDS 1089
#define IDC_PANEL_POSITION_NAME 1090
#define IDC_PANEL_AT 1091      // not in 224
#define IDC_PANEL_COLON 1092
#define IDC_PANEL_POSITION_LABEL 1093
#define IDC_PANEL_CURRENT 1094
