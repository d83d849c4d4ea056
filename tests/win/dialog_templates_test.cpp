// The templates of the options page (222), the mapped-folders dialog (162),
// the positions editor (159) and the About page (153), created from the
// built DLL's resources: every control by its id with its kind and its
// caption, or the label beside it; nothing else but their labels and
// frames, the texts of their own the user reads and the etched lines; and,
// as the dialog manager places them,
// no text cut off, no two controls on top of each other, none across the
// frame of a group box or outside the dialog.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "support.h"
#include "template_support.h"

namespace kestrune::test {
namespace {

// Compares real dialog windows with one shared table of expectations. The tests take their entries
// from templates(), let DialogTemplates::create build the window, walk its direct children and
// destroy it again, so no window state passes from one test to the next. Controls are tied to
// their labels and group boxes by geometry alone, through labelOf and groupOf, which makes pixel
// positions part of the contract. Kind selects the window class and style bits expectKind demands,
// and also whether an expected text is the control's own or that of the static beside it.
enum class Kind {
  Check,        // check box without a caption of its own
  Radio,        // radio button without a caption of its own
  HiddenRadio,  // a radio button nobody sees
  Button,
  Edit,
  SimpleCombo,  // a list always shown under the edit field
  List,         // list box, not sorted
  // Accepts a left, centred or right-aligned static, but not one with SS_NOTIFY; that bit is what
  // separates it from Link.
  Text,
  // Pins the alignment to SS_CENTER, which Text leaves open.
  CentredText,
  Link,         // a static that notifies its clicks
  Picture,
};

// One row of the table. The optional fields switch checks off when null, so a row states no more
// than what is to be compared.
struct Expected {
  int id;
  Kind kind;
  // Compared with the raw window text, so ampersands stand as in the resource: "Enqueue&&play"
  // here is drawn with a single ampersand, and "&Yes" includes its mnemonic mark. Null means that
  // no text is compared.
  const wchar_t* text;  // the caption; for a check box, radio button or field, the label beside it
  // Null makes no claim: the control may still stand in a group box.
  const wchar_t* group = nullptr;  // the caption of the group box it stands in
};

struct Template {
  int id;
  // Besides the title, this decides which window styles are expected: with a caption a popup with
  // a system menu, without one a child window that has no caption bits.
  const wchar_t* caption;  // null: a child page
  std::vector<Expected> controls;
  // Each entry must be matched by exactly one visible static that is neither a listed control nor
  // a label, so a text shown twice would need two entries.
  std::vector<const wchar_t*> texts = {};  // texts of their own the user reads, beside the controls
  int separators = 0;                      // etched lines
};

// The single source of expectations for the tests below. A static can be listed in its own right
// and serve as a label too: IDC_REPLACE_ALL_TEXT is a row of its own and also the label found for
// the check box IDC_REPLACE_ALL.
const std::vector<Template>& templates() {
  const wchar_t* tree = L"Navigation tree";
  const wchar_t* windows = L"Browser windows";
  const wchar_t* sort = L"Sort files by";
  const wchar_t* action = L"Double click action";
  // Built on the first call and kept for the rest of the run. The rows hold bare pointers, which
  // stay valid because they point to string literals. The options page must remain the first
  // entry, since the icon test takes it with front().
  static const std::vector<Template> all = {
      {IDD_OPTIONS,
       nullptr,
       {
           {IDC_OPTIONS_HARD_DRIVES, Kind::Check, L"Hard Drives", tree},
           {IDC_OPTIONS_DISK_DRIVES, Kind::Check, L"Disk Drives", tree},
           {IDC_OPTIONS_REMOVABLE_DRIVES, Kind::Check, L"Removable Drives", tree},
           {IDC_OPTIONS_NETWORK_DRIVES, Kind::Check, L"Network Drives", tree},
           {IDC_OPTIONS_OTHER_DRIVES, Kind::Check, L"Other Drives", tree},
           {IDC_OPTIONS_MAPPED_FOLDERS, Kind::Check, L"Mapped folders", tree},
           {IDC_OPTIONS_DRIVE_NAMES, Kind::Check, L"Show drive names", tree},
           {IDC_OPTIONS_EMPTY_DRIVES, Kind::Check, L"Show empty drives", tree},
           {IDC_OPTIONS_TRACK, Kind::Check, L"Track #"},
           {IDC_OPTIONS_FILE_SIZE, Kind::Check, L"File size"},
           {IDC_OPTIONS_SONG_LENGTH, Kind::Check, L"Song length"},
           {IDC_OPTIONS_BITRATE, Kind::Check, L"Bitrate"},
           {IDC_OPTIONS_ALBUM, Kind::Check, L"Album"},
           {IDC_OPTIONS_YEAR, Kind::Check, L"Year"},
           {IDC_OPTIONS_GENRE, Kind::Check, L"Genre"},
           {IDC_OPTIONS_DATE_CREATED, Kind::Check, L"Date created"},
           {IDC_OPTIONS_PLAY_COUNT, Kind::Check, L"Play count"},
           {IDC_OPTIONS_PLAY_LENGTH, Kind::Check, L"Play length"},
           {IDC_OPTIONS_LAST_PLAYED, Kind::Check, L"Last played"},
           {IDC_OPTIONS_FIRST_PLAYED, Kind::Check, L"First played"},
           {IDC_OPTIONS_SONG_TITLES, Kind::Check, L"Show song titles"},
           {IDC_OPTIONS_PLAYING, Kind::Check, L"Show currently playing song"},
           {IDC_OPTIONS_AUDIO_ONLY, Kind::Check, L"Show audio files only"},
           {IDC_OPTIONS_VIDEO_ONLY, Kind::Check, L"Show video files only"},
           {IDC_OPTIONS_SHOW_POSITIONS, Kind::Check, L"Show positions"},
           {IDC_OPTIONS_ONE_WINDOW, Kind::Radio, L"One window", windows},
           {IDC_OPTIONS_TWO_VERTICALLY, Kind::Radio, L"2 Vertically", windows},
           {IDC_OPTIONS_TWO_HORIZONTALLY, Kind::Radio, L"2 Horizontally", windows},
           {IDC_OPTIONS_SORT_NAME, Kind::Radio, L"Filename", sort},
           {IDC_OPTIONS_SORT_SIZE, Kind::Radio, L"Size", sort},
           {IDC_OPTIONS_SORT_LENGTH, Kind::Radio, L"Length", sort},
           {IDC_OPTIONS_SORT_CREATED, Kind::Radio, L"Created", sort},
           {IDC_OPTIONS_SORT_TRACK, Kind::Radio, L"Track #", sort},
           {IDC_OPTIONS_SORT_YEAR, Kind::Radio, L"Year", sort},
           {IDC_OPTIONS_SORT_RATING, Kind::Radio, L"Rating", sort},
           {IDC_OPTIONS_SORT_ASCENDING, Kind::Radio, L"Ascending", sort},
           {IDC_OPTIONS_SORT_DESCENDING, Kind::Radio, L"Descending", sort},
           {IDC_OPTIONS_DCA_PLAY, Kind::Radio, L"Play", action},
           {IDC_OPTIONS_DCA_ENQUEUE, Kind::Radio, L"Enqueue", action},
           {IDC_OPTIONS_DCA_ENQUEUE_PLAY, Kind::Radio, L"Enqueue&&play", action},
           {IDC_OPTIONS_ICON0, Kind::Radio, nullptr},
           {IDC_OPTIONS_ICON1, Kind::Radio, nullptr},
           {IDC_OPTIONS_ICON2, Kind::Radio, nullptr},
           {IDC_OPTIONS_ICON0_PICTURE, Kind::Picture, nullptr},
           {IDC_OPTIONS_ICON1_PICTURE, Kind::Picture, nullptr},
           {IDC_OPTIONS_ICON2_PICTURE, Kind::Picture, nullptr},
           {IDC_OPTIONS_EXCLUDE, Kind::Edit, L"Don't show: (e.g.: c;d;f)", tree},
           {IDC_OPTIONS_EDIT_MAPPED, Kind::Button, L"Edit mapped folders"},
           {IDC_OPTIONS_EDIT_POSITIONS, Kind::Button, L"Edit positions"},
           {IDC_OPTIONS_COMPANION, Kind::CentredText, nullptr},  // the page fills it in
           {IDC_OPTIONS_HOME_LINK, Kind::Link, L"kestrune.example.org"},
           {IDC_OPTIONS_PLAYER_LINK, Kind::Link, L"www.winamp.com"},
           {IDC_OPTIONS_HEADING, Kind::Text, L"OPTIONS"},
           {IDC_OPTIONS_LOGO_LARGE, Kind::Picture, nullptr},
           {IDC_OPTIONS_LOGO_SMALL, Kind::Picture, nullptr},
           {IDC_OPTIONS_HIDDEN_1046, Kind::HiddenRadio, nullptr},
           {IDC_OPTIONS_HIDDEN_1047, Kind::HiddenRadio, nullptr},
           {IDC_OPTIONS_HIDDEN_1048, Kind::HiddenRadio, nullptr},
           {IDC_OPTIONS_HIDDEN_1049, Kind::HiddenRadio, nullptr},
           {IDC_OPTIONS_HIDDEN_1050, Kind::HiddenRadio, nullptr},
           {IDC_OPTIONS_HIDDEN_1051, Kind::HiddenRadio, nullptr},
           {IDC_OPTIONS_HIDDEN_1054, Kind::HiddenRadio, nullptr},
           {IDC_OPTIONS_HIDDEN_1124, Kind::HiddenRadio, nullptr},
           {IDC_OPTIONS_HIDDEN_1125, Kind::HiddenRadio, nullptr},
           {IDC_OPTIONS_HIDDEN_1126, Kind::HiddenRadio, nullptr},
           {IDC_OPTIONS_HIDDEN_1127, Kind::HiddenRadio, nullptr},
       },
       {},
       2},  // between the sort keys and the sort directions
      {IDD_MAPPED_FOLDERS,
       L"Mapped Folders",
       {
           {IDC_MAPPED_NAMES, Kind::SimpleCombo, L"Name:"},
           {IDC_MAPPED_PATHS, Kind::SimpleCombo, L"Path:"},
           {IDC_MAPPED_ADD, Kind::Button, L"Add"},
           {IDC_MAPPED_REMOVE, Kind::Button, L"Remove"},
           {IDC_MAPPED_UP, Kind::Button, L"Move Up"},
           {IDC_MAPPED_DOWN, Kind::Button, L"Move Down"},
           {IDC_MAPPED_MESSAGE, Kind::Text, nullptr},  // why a path was not added
       }},
      {IDD_POSITIONS_EDITOR,
       L"Positions editor",
       {
           {IDC_EDITOR_SONGS, Kind::List, L"Song path (excluding drive):"},
           {IDC_EDITOR_PATH, Kind::Edit, L"Path:"},
           {IDC_EDITOR_PARTS, Kind::Edit, L"Positions: position time (in seconds)|position name|"},
           {IDC_EDITOR_SAVE, Kind::Button, L"Save"},
           {IDC_EDITOR_DELETE, Kind::Button, L"Delete"},
           {IDC_EDITOR_DELETE_ALL, Kind::Button, L"Delete all"},
           {IDC_EDITOR_IMPORT, Kind::Button, L"Load positions from file"},
           {IDC_EDITOR_EXPORT, Kind::Button, L"Save positions to file"},
       }},
      {IDD_ABOUT,
       L"About/Help",
       {
           {IDC_ABOUT_LOGO, Kind::Picture, nullptr},
           {IDC_ABOUT_VERSION, Kind::Text, L"Version: 1.16 (Feb. 2009)"},
           {IDC_ABOUT_LINK, Kind::Link, L"kestrune.example.org"},
       },
       {L"Some useful usage info:",
        L"The statistics columns (play count, play length, last played and first played) need the Pollix "
        L"statistics plugin, version 1.1, installed as well.",
        L"Song positions are named, timed marks inside a song. Playing a position starts playback at its time, "
        L"which helps with long mixes.",
        L"Warning: a song keeps its positions only when you rename or move it with this browser. Kestrune saves "
        L"two files in the player's Plugins folder: \"ml_kestrune_options.ini\" holds all preferences and the "
        L"mapped folders, \"ml_kestrune_parts.ini\" the timed positions. Back them up to keep your options "
        L"through a reinstall.",
        L"For getting the highest performance check out these tips:",
        L"Do not sort files by length or by title: the player is slow to tell song lengths and titles, and a "
        L"large folder takes a while to open.",
        L"Rather than turning on \"Show song titles\", auto-name your songs: select them and choose "
        L"\"Auto-Name\" from the right-click menu, and they get file names of the form "
        L"\"artist - title.extension\". Songs with wrong tags should go through the player's auto-tagger "
        L"first. Auto-naming can be undone in the Windows file manager.",
        L"For more information and updates check out:"},
       1},
      {IDD_FOR_GOOD_QUESTION,
       L"Delete for good",
       {
           {IDC_FOR_GOOD_TEXT, Kind::Text, nullptr},
           {IDYES, Kind::Button, L"&Yes"},
           {IDNO, Kind::Button, L"&No"},
       }},
      {IDD_REPLACE_QUESTION,
       L"Replace item",
       {
           {IDC_REPLACE_NAME, Kind::Text, nullptr},
           {IDC_REPLACE_THERE, Kind::Text, nullptr},
           {IDC_REPLACE_COMING, Kind::Text, nullptr},
           {IDC_REPLACE_ALL, Kind::Check, L"Do this for the other conflicts"},
           {IDC_REPLACE_ALL_TEXT, Kind::Text, L"Do this for the other conflicts"},
           {IDYES, Kind::Button, L"Replace"},
           {IDNO, Kind::Button, L"Skip"},
           {IDCANCEL, Kind::Button, L"Cancel"},
       },
       {L"The destination folder already holds an item of this name:", L"Item there:", L"Its replacement:",
        L"Replace it with the item being moved or copied?"}},
  };
  return all;
}

// Makes wide text printable in failure messages; a character from 0x80 up becomes '?', so "é"
// prints as "?". Comparisons use the wide text itself and are not affected by this loss.
std::string narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// The cast to an unsigned type matters for the masks: WS_POPUP is the top bit, so the LONG
// returned for a popup is negative.
DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)); }
// Reads the window's own bit. IsWindowVisible would also need the ancestors to be visible, and so
// would depend on whether the dialog itself is shown.
bool visible(HWND window) { return (styleOf(window) & WS_VISIBLE) != 0; }

// The control's outer rectangle in the dialog's client coordinates, the same system as
// GetClientRect of the dialog. The RECT is mapped as two points; right and bottom are exclusive,
// so two controls that merely touch share no pixel.
RECT placeOf(HWND dialog, HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The class has to be tested first: SS_LEFT is 0, so the masked style alone would also match other
// windows, such as a plain push button, whose type bits are 0 too. Icons and etched lines are
// statics of other types and fail the second test.
bool isTextStatic(HWND window) {
  if (!isClass(window, L"Static")) return false;
  const DWORD type = styleOf(window) & SS_TYPEMASK;
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
}
// The button type is a number in the low bits, not a set of flags, so it is masked out and
// compared as a whole.
bool isGroup(HWND window) { return isClass(window, L"Button") && (styleOf(window) & BS_TYPEMASK) == BS_GROUPBOX; }

// The static text that labels a control: for a check box or radio button
// the nearest one to its right on its line; for a field the nearest one
// just above it or to its left on its line.
HWND labelOf(HWND dialog, HWND control, bool toTheRight) {
  const RECT c = placeOf(dialog, control);
  // A label counts as on the control's line when this height falls within it, so the two need not
  // be aligned: a box from 10 to 20 has its middle at 15 and matches a static from 12 to 24.
  const LONG middle = (c.top + c.bottom) / 2;
  HWND best = nullptr;
  // An exclusive bound: a static 39 pixels away can still be the label, one 40 away cannot, and
  // without a nearer one the result is null. On equal gaps the first child in z-order wins,
  // because a later one must be strictly nearer.
  LONG bestGap = 40;  // pixels
  for (HWND s = GetWindow(dialog, GW_CHILD); s; s = GetWindow(s, GW_HWNDNEXT)) {
    if (s == control || !isTextStatic(s) || !visible(s)) continue;
    const RECT r = placeOf(dialog, s);
    const bool sameLine = r.top <= middle && middle <= r.bottom;
    // Stays -1 for a static that is in no allowed position, which the test below rejects. A gap of
    // 0, where the two touch, is valid.
    LONG gap = -1;
    if (toTheRight && sameLine && r.left >= c.right) gap = r.left - c.right;
    if (!toTheRight && sameLine && r.right <= c.left) gap = c.left - r.right;
    // Above a field, the static must also share some of its width, so the heading of a
    // neighbouring column is not taken. This cannot clash with the case before it: there the
    // static ends at or before the field's left edge, here it ends beyond it.
    if (!toTheRight && r.bottom <= c.top && r.left < c.right && r.right > c.left) gap = c.top - r.bottom;
    if (gap >= 0 && gap < bestGap) {
      best = s;
      bestGap = gap;
    }
  }
  return best;
}

// The group box whose frame holds the control, or none.
HWND groupOf(HWND dialog, HWND control) {
  const RECT c = placeOf(dialog, control);
  for (HWND g = GetWindow(dialog, GW_CHILD); g; g = GetWindow(g, GW_HWNDNEXT)) {
    if (!isGroup(g)) continue;
    const RECT r = placeOf(dialog, g);
    if (c.left >= r.left && c.right <= r.right && c.top >= r.top && c.bottom <= r.bottom) return g;
  }
  return nullptr;
}

// Checks class and style by soft expectations, so that one wrong control reports its differences
// and the test goes on to the next. The class name is printed on a mismatch because style bits
// mean different things for different classes.
void expectKind(HWND window, Kind kind) {
  const DWORD style = styleOf(window);
  switch (kind) {
    case Kind::Check:
      EXPECT_TRUE(isClass(window, L"Button")) << classOf(window);
      EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_AUTOCHECKBOX));
      EXPECT_EQ(textOf(window), L"") << "the label stands beside it";
      EXPECT_TRUE(visible(window));
      break;
    case Kind::Radio:
    case Kind::HiddenRadio:
      EXPECT_TRUE(isClass(window, L"Button")) << classOf(window);
      EXPECT_TRUE((style & BS_TYPEMASK) == BS_RADIOBUTTON || (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON);
      EXPECT_EQ(textOf(window), L"");
      // The one difference between the two radio kinds: a hidden one must lack WS_VISIBLE, a shown
      // one must have it.
      EXPECT_EQ(visible(window), kind == Kind::Radio);
      break;
    case Kind::Button:
      EXPECT_TRUE(isClass(window, L"Button")) << classOf(window);
      EXPECT_TRUE((style & BS_TYPEMASK) == BS_PUSHBUTTON || (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      break;
    case Kind::Edit:
      EXPECT_TRUE(isClass(window, L"Edit")) << classOf(window);
      EXPECT_NE(style & ES_AUTOHSCROLL, 0u);
      EXPECT_EQ(style & ES_MULTILINE, 0u);
      break;
    case Kind::SimpleCombo:
      EXPECT_TRUE(isClass(window, L"ComboBox")) << classOf(window);
      // The two low bits hold the combo type as a number: simple is 1, drop-down 2, drop-down list
      // 3. Testing the CBS_SIMPLE bit alone would let a drop-down list through, since 3 & 1 is 1.
      EXPECT_EQ(style & 3u, static_cast<DWORD>(CBS_SIMPLE));
      EXPECT_EQ(style & CBS_SORT, 0u);
      EXPECT_NE(style & CBS_AUTOHSCROLL, 0u);
      break;
    case Kind::List:
      EXPECT_TRUE(isClass(window, L"ListBox")) << classOf(window);
      EXPECT_EQ(style & LBS_SORT, 0u);
      EXPECT_NE(style & LBS_NOTIFY, 0u);
      break;
    case Kind::Text:
    case Kind::Link:
      EXPECT_TRUE(isTextStatic(window)) << classOf(window);
      // SS_NOTIFY lies outside SS_TYPEMASK, so isTextStatic does not see it. It is required of a
      // link, which without it would report no clicks to its dialog, and forbidden for plain text.
      EXPECT_EQ((style & SS_NOTIFY) != 0, kind == Kind::Link);
      break;
    case Kind::CentredText:
      EXPECT_TRUE(isClass(window, L"Static")) << classOf(window);
      EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_CENTER));
      break;
    case Kind::Picture:
      EXPECT_TRUE(isClass(window, L"Static")) << classOf(window);
      EXPECT_EQ(style & SS_TYPEMASK, static_cast<DWORD>(SS_ICON));
      break;
  }
}

// A text's extent in the control's own font; `wrap` breaks it into lines of
// the control's width, as a static control does.
SIZE inkOf(HWND control, const std::wstring& text, LONG width, bool wrap) {
  HDC dc = GetDC(control);
  // The device context does not come with the control's font, so it is selected by hand; the old
  // one is put back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT r{0, 0, width, 0};
  DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {r.right, r.bottom};
}

// Adds the creation of a table entry to the fixture; the caller destroys the window it gets.
class DialogTemplates : public TemplateTest {
 protected:
  HWND create(const Template& t) {
    // The same argument serves as parent of a child page and as owner of a popup, depending on the
    // template's style.
    HWND dialog = CreateDialogParamW(dll, MAKEINTRESOURCEW(t.id), parent, bareDialogProc, 0);
    // The page fills the companion's status in: the longer text must fit.
    if (dialog && t.id == IDD_OPTIONS) SetDlgItemTextW(dialog, IDC_OPTIONS_COMPANION, L"Pollix not found");
    return dialog;
  }
};

TEST_F(DialogTemplates, EveryControlHasItsKindAndItsCaptionOrLabel) {
  for (const Template& t : templates()) {
    HWND dialog = create(t);
    ASSERT_NE(dialog, nullptr) << "template " << t.id << ": " << GetLastError();
    const DWORD style = styleOf(dialog);
    if (t.caption) {
      EXPECT_EQ(textOf(dialog), t.caption);
      EXPECT_NE(style & WS_POPUP, 0u);
      EXPECT_NE(style & WS_SYSMENU, 0u) << "the close box closes it";
    } else {
      EXPECT_NE(style & WS_CHILD, 0u);
      // WS_CAPTION is made of the border and dialog-frame bits, so a result of 0 rules out a plain
      // border as well as a title bar.
      EXPECT_EQ(style & WS_CAPTION, 0u);
    }
    for (const Expected& c : t.controls) {
      SCOPED_TRACE(testing::Message() << "template " << t.id << ", control " << c.id);
      HWND control = GetDlgItem(dialog, c.id);
      ASSERT_NE(control, nullptr);
      expectKind(control, c.kind);
      // Leaves the group check out too. No row in the table names a group without a text, and a
      // new one that did would have its group unchecked.
      if (!c.text) continue;
      // These kinds take their text from a neighbouring static. The next test repeats the same
      // list to excuse those statics as labels, so a new labelled kind has to be added in both
      // places.
      const bool labelled = c.kind == Kind::Check || c.kind == Kind::Radio || c.kind == Kind::Edit ||
                            c.kind == Kind::SimpleCombo || c.kind == Kind::List;
      if (labelled) {
        // Check boxes and radio buttons look for their label to the right, fields above or to the
        // left.
        HWND label = labelOf(dialog, control, c.kind == Kind::Check || c.kind == Kind::Radio);
        ASSERT_NE(label, nullptr) << "no label";
        EXPECT_EQ(textOf(label), c.text);
      } else {
        EXPECT_EQ(textOf(control), c.text);
      }
      if (c.group) {
        HWND group = groupOf(dialog, control);
        ASSERT_NE(group, nullptr) << "in no group box";
        EXPECT_EQ(textOf(group), c.group);
      }
    }
    DestroyWindow(dialog);
  }
}

// Nothing stands in a dialog but its listed controls, each once, and the
// texts and frames that serve them: a listed control's label, the group box
// a listed control stands in, and the options page's "Icon:" before its
// choices.
TEST_F(DialogTemplates, EveryChildIsAListedControlItsLabelOrItsFrame) {
  for (const Template& t : templates()) {
    SCOPED_TRACE(testing::Message() << "template " << t.id);
    HWND dialog = create(t);
    ASSERT_NE(dialog, nullptr);
    // The windows excused because a listed control uses them. Nulls from failed lookups and
    // repeats, such as a group box entered once for each control in it, do no harm: the list is
    // only searched for existing children.
    std::vector<HWND> serving;
    for (const Expected& c : t.controls) {
      HWND control = GetDlgItem(dialog, c.id);
      if (!control) continue;  // reported by the test of every control
      const bool labelled = c.kind == Kind::Check || c.kind == Kind::Radio || c.kind == Kind::Edit ||
                            c.kind == Kind::SimpleCombo || c.kind == Kind::List;
      if (labelled) serving.push_back(labelOf(dialog, control, c.kind == Kind::Check || c.kind == Kind::Radio));
      serving.push_back(groupOf(dialog, control));
    }
    // The icon radio buttons have pictures instead of captions, and the loop looks for labels of
    // radio buttons on the right, so the static to the left of the first one has to be added here.
    if (t.id == IDD_OPTIONS) serving.push_back(labelOf(dialog, GetDlgItem(dialog, IDC_OPTIONS_ICON0), false));
    // A working copy that is used up: a text is removed when its static is found, so a second copy
    // of it on the dialog fails, and whatever is left at the end was missing.
    std::vector<std::wstring> texts(t.texts.begin(), t.texts.end());
    int separators = 0;
    std::vector<int> ids;
    // Collected before the checks so that a duplicate is seen wherever it stands. GetDlgItem
    // returns just the first match, so the previous test would not notice a second control with
    // the same id.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      ids.push_back(GetDlgCtrlID(child));
    // Visits direct children only. The edit field and list inside a simple combo box belong to the
    // combo box and are therefore not reported as unlisted.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const int id = GetDlgCtrlID(child);
      SCOPED_TRACE(testing::Message() << "control " << id << " \"" << narrow(textOf(child)) << "\"");
      const auto listed = std::count_if(t.controls.begin(), t.controls.end(),
                                        [id](const Expected& c) { return c.id == id; });
      if (listed) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << "another control with the same id";
        continue;
      }
      // Comes before the match against the free texts, so that a label with the same wording does
      // not use up an entry of that list.
      if (std::find(serving.begin(), serving.end(), child) != serving.end()) continue;
      const DWORD type = styleOf(child) & SS_TYPEMASK;
      // The class test is needed because the low style bits have other meanings outside static
      // controls.
      if (isClass(child, L"Static") && (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT)) {
        ++separators;
        continue;
      }
      const auto text = std::find(texts.begin(), texts.end(), textOf(child));
      if (isTextStatic(child) && visible(child) && text != texts.end()) {
        texts.erase(text);  // each text once
        continue;
      }
      ADD_FAILURE() << "a control nothing uses";
    }
    for (const std::wstring& text : texts) ADD_FAILURE() << "no text \"" << narrow(text) << "\"";
    EXPECT_EQ(separators, t.separators);
    DestroyWindow(dialog);
  }
}

// Checks the position of each picture against its radio button, since these choices have no
// caption to identify them.
TEST_F(DialogTemplates, TheIconChoicesStandBesideTheirPicturesAfterTheIconLabel) {
  HWND dialog = create(templates().front());
  ASSERT_NE(dialog, nullptr);
  const int radios[] = {IDC_OPTIONS_ICON0, IDC_OPTIONS_ICON1, IDC_OPTIONS_ICON2};
  const int pictures[] = {IDC_OPTIONS_ICON0_PICTURE, IDC_OPTIONS_ICON1_PICTURE, IDC_OPTIONS_ICON2_PICTURE};
  HWND label = labelOf(dialog, GetDlgItem(dialog, radios[0]), false);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(textOf(label), L"Icon:");
  for (int i = 0; i < 3; ++i) {
    const RECT radio = placeOf(dialog, GetDlgItem(dialog, radios[i]));
    const RECT picture = placeOf(dialog, GetDlgItem(dialog, pictures[i]));
    const LONG middle = (radio.top + radio.bottom) / 2;
    EXPECT_TRUE(picture.top <= middle && middle <= picture.bottom) << i;
    EXPECT_GE(picture.left, radio.right) << i;
    // With the line before, the gap must be 0 to 7 pixels: a button ending at 30 allows its
    // picture to start from 30 to 37.
    EXPECT_LT(picture.left - radio.right, 8) << i;
    if (i > 0) {
      // From the second choice on, the button must start beyond the right edge of the previous
      // picture, so that the choices run from left to right without mixing.
      EXPECT_GT(radio.left, placeOf(dialog, GetDlgItem(dialog, pictures[i - 1])).right) << i;
    }
  }
  DestroyWindow(dialog);
}

// Works on pixels after the dialog units have been converted, so the outcome depends on the font
// the dialog really gets.
TEST_F(DialogTemplates, NothingIsCutOffOverlapsOrCrossesAFrame) {
  for (const Template& t : templates()) {
    SCOPED_TRACE(testing::Message() << "template " << t.id);
    HWND dialog = create(t);
    ASSERT_NE(dialog, nullptr);
    RECT client{};
    GetClientRect(dialog, &client);
    // Hidden controls are left out, so the hidden radio buttons may lie under others or anywhere
    // else.
    std::vector<HWND> shown;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (visible(c)) shown.push_back(c);
    for (HWND c : shown) {
      const std::wstring text = textOf(c);
      SCOPED_TRACE(testing::Message() << "control " << GetDlgCtrlID(c) << " \"" << narrow(text) << "\"");
      const RECT r = placeOf(dialog, c);
      EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right && r.bottom <= client.bottom) << "outside the dialog";
      RECT inner{};
      // The client area, not the outer rectangle, is what the text has to fit; a border makes it
      // smaller.
      GetClientRect(c, &inner);
      if (isTextStatic(c) && !text.empty()) {
        const SIZE ink = inkOf(c, text, inner.right, true);
        EXPECT_LE(ink.cx, inner.right) << "a word wider than the text";
        EXPECT_LE(ink.cy, inner.bottom) << "lines below the text's bottom";
      }
      if (isClass(c, L"Button") && !text.empty()) {
        const SIZE ink = inkOf(c, text, 0, false);
        // Leaves room beside the caption: 60 pixels of text need a push button 68 wide or a group
        // box 76 wide. Check boxes and radio buttons have empty captions and do not get here.
        EXPECT_LE(ink.cx + (isGroup(c) ? 16 : 8), inner.right) << "a caption wider than its button";
      }
      // Controls lie on top of group boxes by design, so the boxes are compared only as frames, in
      // the loop below.
      if (isGroup(c)) continue;
      // Whatever touches a group box lies within its frame.
      for (HWND g : shown) {
        if (!isGroup(g)) continue;
        const RECT f = placeOf(dialog, g);
        RECT common{};
        // Controls clear of this box, or just touching it from outside, have no area in common
        // with it and pass. Any other must be strictly inside on all four sides: with a frame
        // starting at 10, a left edge at 10 fails and 11 passes.
        if (!IntersectRect(&common, &r, &f)) continue;
        EXPECT_TRUE(r.left > f.left && r.right < f.right && r.top > f.top && r.bottom < f.bottom)
            << "across the frame of \"" << narrow(textOf(g)) << "\"";
      }
      // Takes each pair from both sides, so one overlap is reported twice, once under each
      // control's trace.
      for (HWND other : shown) {
        if (other == c || isGroup(other)) continue;
        const RECT o = placeOf(dialog, other);
        RECT common{};
        EXPECT_FALSE(IntersectRect(&common, &r, &o)) << "on top of control " << GetDlgCtrlID(other);
      }
    }
    DestroyWindow(dialog);
  }
}

}  // namespace
}  // namespace kestrune::test
