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
// The options page shows the position-icon choices by the marks they pick:
// 154, 160 and 162 are 148, 155 and 161 at 16 x 16.
#define IDI_CHOICE_CLOCK 154
#define IDI_POSITION_DIAMOND 155
#define IDI_CHOICE_DIAMOND 160
#define IDI_POSITION_PIN 161
#define IDI_CHOICE_PIN 162
#define IDI_REFRESH 165

#define IDC_DROP 140  // the cursor where a drop is possible

// ---- menu 102: its popups and commands, in menu_ids.h ----
#include "menu_ids.h"

// ---- dialogs ----
#define IDD_ABOUT 153
#define IDD_POSITIONS_EDITOR 159
#define IDD_MAPPED_FOLDERS 162
#define IDD_BROWSER_ONE 221
#define IDD_OPTIONS 222
#define IDD_BROWSER_SIDE 223
#define IDD_BROWSER_STACKED 224
#define IDD_REPLACE_QUESTION 225
#define IDD_FOR_GOOD_QUESTION 226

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
#define IDC_SEARCH_LABEL0 1640  // 223, 224: "Search:" before each pane's search box
#define IDC_SEARCH_LABEL1 1641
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

// ---- the options page (222) ----
// Each check box and radio button has no caption of its own: a static text
// beside it carries its label. The heading and the pictures have ids of
// their own from 1300 on; every other id is the number the control has
// always had.
#define IDC_OPTIONS_HARD_DRIVES 1011
#define IDC_OPTIONS_DISK_DRIVES 1012
#define IDC_OPTIONS_REMOVABLE_DRIVES 1013
#define IDC_OPTIONS_NETWORK_DRIVES 1014
#define IDC_OPTIONS_OTHER_DRIVES 1015
#define IDC_OPTIONS_FILE_SIZE 1019
#define IDC_OPTIONS_SONG_LENGTH 1020
#define IDC_OPTIONS_DATE_CREATED 1021
#define IDC_OPTIONS_DRIVE_NAMES 1022
#define IDC_OPTIONS_MAPPED_FOLDERS 1023
#define IDC_OPTIONS_BITRATE 1024
#define IDC_OPTIONS_TRACK 1025
#define IDC_OPTIONS_ALBUM 1029
#define IDC_OPTIONS_YEAR 1030
#define IDC_OPTIONS_GENRE 1031
#define IDC_OPTIONS_FIRST_PLAYED 1034
#define IDC_OPTIONS_PLAY_COUNT 1035
#define IDC_OPTIONS_PLAY_LENGTH 1036
#define IDC_OPTIONS_LAST_PLAYED 1037
#define IDC_OPTIONS_SORT_ASCENDING 1052
#define IDC_OPTIONS_SORT_DESCENDING 1053
#define IDC_OPTIONS_HOME_LINK 1060
#define IDC_OPTIONS_EMPTY_DRIVES 1061
#define IDC_OPTIONS_PLAYER_LINK 1062
#define IDC_OPTIONS_AUDIO_ONLY 1065
#define IDC_OPTIONS_VIDEO_ONLY 1066
#define IDC_OPTIONS_ONE_WINDOW 1070
#define IDC_OPTIONS_TWO_VERTICALLY 1071
#define IDC_OPTIONS_TWO_HORIZONTALLY 1072
#define IDC_OPTIONS_SONG_TITLES 1077
#define IDC_OPTIONS_EXCLUDE 1081
#define IDC_OPTIONS_EDIT_POSITIONS 1094
#define IDC_OPTIONS_SHOW_POSITIONS 1095
#define IDC_OPTIONS_ICON0 1096
#define IDC_OPTIONS_ICON1 1097
#define IDC_OPTIONS_PLAYING 1098
#define IDC_OPTIONS_ICON2 1105
#define IDC_OPTIONS_DCA_PLAY 1112
#define IDC_OPTIONS_DCA_ENQUEUE 1113
#define IDC_OPTIONS_DCA_ENQUEUE_PLAY 1114
#define IDC_OPTIONS_COMPANION 1115
#define IDC_OPTIONS_EDIT_MAPPED 1116
#define IDC_OPTIONS_SORT_NAME 1117
#define IDC_OPTIONS_SORT_SIZE 1118
#define IDC_OPTIONS_SORT_LENGTH 1119
#define IDC_OPTIONS_SORT_CREATED 1120
#define IDC_OPTIONS_SORT_TRACK 1121
#define IDC_OPTIONS_SORT_YEAR 1122
#define IDC_OPTIONS_SORT_RATING 1123
// Eleven hidden radio buttons that the template has always held and nothing uses.
#define IDC_OPTIONS_HIDDEN_1046 1046
#define IDC_OPTIONS_HIDDEN_1047 1047
#define IDC_OPTIONS_HIDDEN_1048 1048
#define IDC_OPTIONS_HIDDEN_1049 1049
#define IDC_OPTIONS_HIDDEN_1050 1050
#define IDC_OPTIONS_HIDDEN_1051 1051
#define IDC_OPTIONS_HIDDEN_1054 1054
#define IDC_OPTIONS_HIDDEN_1124 1124
#define IDC_OPTIONS_HIDDEN_1125 1125
#define IDC_OPTIONS_HIDDEN_1126 1126
#define IDC_OPTIONS_HIDDEN_1127 1127
// Rows of the page's resize table that name no control of the page; the
// library's layout passes them by.
#define IDC_OPTIONS_RESIZE_1006 1006
#define IDC_OPTIONS_RESIZE_1032 1032
#define IDC_OPTIONS_RESIZE_1033 1033
#define IDC_OPTIONS_HEADING 1300
#define IDC_OPTIONS_LOGO_LARGE 1301       // icon 113
#define IDC_OPTIONS_LOGO_SMALL 1302       // icon 114
#define IDC_OPTIONS_ICON0_PICTURE 1303    // icon 154, beside 1096
#define IDC_OPTIONS_ICON1_PICTURE 1304    // icon 160, beside 1097
#define IDC_OPTIONS_ICON2_PICTURE 1305    // icon 162, beside 1105

// ---- the mapped-folders dialog (162) ----
#define IDC_MAPPED_NAMES 1032  // combo boxes with a list always shown, row for row
#define IDC_MAPPED_PATHS 1033
#define IDC_MAPPED_ADD 1055
#define IDC_MAPPED_REMOVE 1056
#define IDC_MAPPED_UP 1102
#define IDC_MAPPED_DOWN 1103
#define IDC_MAPPED_MESSAGE 1200  // why a path was not added, or that it is being looked for

// ---- the positions editor (159) ----
#define IDC_EDITOR_PARTS 1081
#define IDC_EDITOR_PATH 1082
#define IDC_EDITOR_SAVE 1055
#define IDC_EDITOR_IMPORT 1056
#define IDC_EDITOR_EXPORT 1094
#define IDC_EDITOR_SONGS 1101
#define IDC_EDITOR_DELETE 1102
#define IDC_EDITOR_DELETE_ALL 1103

// ---- the About page (153) ----
#define IDC_ABOUT_LINK 1078
#define IDC_ABOUT_VERSION 1099
#define IDC_ABOUT_LOGO 1300  // icon 113

// ---- the replace question (225) ----
#define IDC_REPLACE_NAME 1310  // the name of the item already there
#define IDC_REPLACE_THERE 1311     // its size and last change
#define IDC_REPLACE_COMING 1312    // the same of the item that would replace it
#define IDC_REPLACE_ALL 1313       // the answer holds for the other conflicts
#define IDC_REPLACE_ALL_TEXT 1314  // the check box's label, with their count

// ---- the question before a delete for good (226) ----
#define IDC_FOR_GOOD_TEXT 1320  // "3 items cannot go to the Recycle Bin. ..."

// ---- the string table (strings.rc): the texts the user reads ----
#include "string_ids.h"
