// The popups of menu 102, each with an id of its own on the item that opens
// it (the template is a MENUEX), so that the code finds a popup by id and an
// item added anywhere moves none of them. Included by resource_ids.h; plain
// #defines, since the resource compiler reads this file too.
#pragma once

#define IDM_POPUP_ROOT 40700  // the root node
#define IDM_POPUP_ROWS 40701  // two or more rows
#define IDM_POPUP_FOLDER 40702
#define IDM_POPUP_DROP 40703  // the right-button drop's menu
#define IDM_POPUP_SONG 40704  // a song, video or CD track
#define IDM_POPUP_OTHER 40705
#define IDM_POPUP_NO_ROW 40706
#define IDM_POPUP_POSITION 40707
