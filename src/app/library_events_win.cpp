/*
 * Receives the library's messages and routes them by number. Node messages first move the plugin's
 * navigation state on to the node they name, then create a view, act on a click, note a drop
 * target or answer a hit test. Clicks are decided by decideNodeClick and carried out by the node
 * actions or the root popup. Cache requests and the configure command need no node.
 */
#include "app/library_events_win.h"

#include <windows.h>

#include "app/node_clicks.h"
#include "app/menu_setup_win.h"
#include "app/node_actions_win.h"
#include "app/plugin_win.h"
#include "app/views_win.h"
#include "dialogs/about_win.h"
#include "host/host_win.h"

namespace kestrune {

namespace {

// Equal indices mean the click landed on the node that was already current. The caller has checked
// that `current` is a valid index.
std::intptr_t onNodeClick(Plugin& p, int previous, int current, std::intptr_t kind, HWND owner) {
  const ClickDecision d =
      decideNodeClick(previous == current, kind, p.nodes[static_cast<std::size_t>(current)].kind, p.options.layout);
  switch (d.action) {
    case ClickAction::ReopenInPane0: reopenNodeInPane0(p, current); break;
    case ClickAction::OpenInPane1: openNodeInPane1(p, current); break;
    case ClickAction::RootPopup: showRootPopup(p, owner); break;
    case ClickAction::None: break;
  }
  return d.result;
}

// Answers -1 when the window under the point is one of the plugin's own views, and 1 otherwise,
// also when no point was passed.
std::intptr_t onHitTest(const Plugin& p, std::intptr_t pointParam) {
  const auto* point = reinterpret_cast<const POINT*>(pointParam);
  if (!point) return 1;
  return isOwnViewWindow(p, WindowFromPoint(*point)) ? -1 : 1;
}

std::intptr_t onNodeMessage(Plugin& p, std::intptr_t type, std::intptr_t node, std::intptr_t param2,
                            std::intptr_t param3) {
  NavState& nav = p.nav;
  // The shift happens for each node message, not only clicks, and the click test relies on it:
  // after a message for index 2, a click on index 2 finds previous and current both 2.
  nav.previousNode = nav.currentNode;
  nav.currentNode = p.nodes.find(node);
  // An id that is not in the list leaves the current node negative, so nothing below may index
  // with it.
  if (nav.currentNode < 0) return 0;
  switch (type) {
    case plugin_msg::kCreateView:
      return reinterpret_cast<std::intptr_t>(createNodeView(p, nav.currentNode, reinterpret_cast<HWND>(param2)));
    case plugin_msg::kNodeClick:
      return onNodeClick(p, nav.previousNode, nav.currentNode, param2, reinterpret_cast<HWND>(param3));
    case plugin_msg::kDropQuery:
      nav.dropTargetNode = node;
      return 1;
    case plugin_msg::kNodeToolTip:
      return -1;
    case plugin_msg::kHitTest:
      return onHitTest(p, param2);
    default:
      return 0;
  }
}

std::intptr_t dispatch(Plugin& p, std::intptr_t type, std::intptr_t param1, std::intptr_t param2,
                       std::intptr_t param3) {
  if (type >= plugin_msg::kFirstNodeMessage && type <= plugin_msg::kLastNodeMessage)
    return onNodeMessage(p, type, param1, param2, param3);
  if (type == plugin_msg::kItemCacheRequest) {
    if (param1 == 0) sendItemCache(hostWindows(), param2, &pluginMessageProc);
    return 0;
  }
  if (type == plugin_msg::kConfigure) {
    showAbout(p.about, hostWindows().instance, hostWindows().library);
    return 1;
  }
  return 0;
}

}  // namespace

std::intptr_t __cdecl pluginMessageProc(std::intptr_t type, std::intptr_t param1, std::intptr_t param2,
                                         std::intptr_t param3) {
  // An exception must not unwind into the host that calls this function, so it becomes 0, the same
  // answer an unhandled message gets.
  try {
    return dispatch(plugin(), type, param1, param2, param3);
  } catch (...) {
    return 0;
  }
}

}  // namespace kestrune
