// Decisions of the message callback that need no window: what a click on a
// tree node does, which browser template a view uses, which tree images are
// registered for which host.
#pragma once

#include <array>
#include <cstdint>

#include "tree/nodes.h"

namespace kestrune {

enum class ClickAction { None, ReopenInPane0, OpenInPane1, RootPopup };

struct ClickDecision {
  ClickAction action;
  std::intptr_t result;
};

// wasCurrent: the node was the current node before this message; kind is the
// click kind the host passes (0 for the one that may open a popup).
ClickDecision decideNodeClick(bool wasCurrent, std::intptr_t kind, NodeKind node, int multiple);

// Dialog template of the browser view for the `multiple` setting.
int browserTemplate(int multiple);

constexpr int kOptionsPageTemplate = 222;
constexpr int kAboutDialog = 153;

// Tree images in the order they are registered, and which host gets them.
enum TreeImage { kImageMapped, kImageCd, kImageAudioCd, kImageHard, kImageNetwork, kImageOther,
                 kImageRemovable, kTreeImageCount };
constexpr std::array<int, kTreeImageCount> kTreeImageBitmaps = {3, 125, 123, 131, 132, 133, 134};
constexpr int kHostWithTreeImages = 0x5030;
constexpr int kHostWithOptionsPath = 0x5011;
constexpr bool registersTreeImages(int hostVersion) { return hostVersion >= kHostWithTreeImages; }

}  // namespace kestrune
