// Menu 102 and its commands. Each popup has an id of its own on the item
// that opens it (the template is a MENUEX), so that the code finds a popup
// by id and an item added anywhere moves none of them. Included by
// resource_ids.h; plain #defines, since the resource compiler reads this file
// too.
#pragma once

#define IDR_POPUPS 102
#define IDM_POPUP_ROOT 40700  // the root node
#define IDM_POPUP_ROWS 40701  // two or more rows
#define IDM_POPUP_FOLDER 40702
#define IDM_POPUP_DROP 40703  // the right-button drop's menu
#define IDM_POPUP_SONG 40704  // a song, video or CD track
#define IDM_POPUP_OTHER 40705
#define IDM_POPUP_NO_ROW 40706
#define IDM_POPUP_POSITION 40707
#define IDM_POPUP_CLIPBOARD 40708  // Cut, Copy and Paste: added at start to the menus, never shown itself

// The commands.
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
#define IDM_CUT 40100  // the clipboard's commands
#define IDM_COPY 40101
#define IDM_PASTE 40102
#define IDM_GO_TO_PLAYING 40540  // the empty list's menu: the playing song's folder and row
// A folder row's: every song below the folder, subfolders included.
#define IDM_PLAY_FOLDER 40640
#define IDM_ENQUEUE_FOLDER 40641
