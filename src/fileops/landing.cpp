/*
 * Judges what a move or copy did from facts and listings handed in, without a disk call of its
 * own. A Listing is one vector kept in folded-name order: take sorts it, add and remove keep the
 * order, and the binary searches rely on it. Free names for copies and replaced items come from
 * probing such a listing, so they are only as fresh as it is. Once an item has landed,
 * applyKeyChange carries the outcome into the position store, recording edits on request.
 */
#include "fileops/landing.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "fileops/fileops.h"
#include "model/undo.h"
#include "positions/positions.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

bool before(const Listed& item, std::u16string_view name) { return compareFolded(item.name, name) < 0; }

}  // namespace

bool sameIdentity(const DiskFacts& a, const DiskFacts& b) {
  // Index 0 means unknown, so two unknown files on one drive must not pass for the same file.
  return a.present && b.present && a.index != 0 && a.volume == b.volume && a.index == b.index;
}

bool sameStamp(const DiskFacts& source, const DiskFacts& copy) {
  // Absent facts are zeros throughout and would match each other, hence the presence tests.
  return source.present && copy.present && !source.folder && !copy.folder && source.size == copy.size &&
         source.writeTime == copy.writeTime;
}

void Listing::take(std::vector<Listed> items) {
  items_ = std::move(items);
  std::sort(items_.begin(), items_.end(),
            [](const Listed& a, const Listed& b) { return compareFolded(a.name, b.name) < 0; });
}

std::vector<std::u16string> foldedOrder(std::vector<std::u16string> paths) {
  std::vector<Listed> items;
  items.reserve(paths.size());
  for (std::u16string& p : paths) items.push_back(Listed{std::move(p)});
  Listing sorted;
  sorted.take(std::move(items));
  // The strings were moved out above; clearing drops the empty shells before the sorted names go
  // in.
  paths.clear();
  for (const Listed& item : sorted.items()) paths.push_back(item.name);
  return paths;
}

const Listed* Listing::find(std::u16string_view name) const {
  // lower_bound gives the first name not less than the one sought, which may be a different name
  // or the end, so equality is tested too.
  const auto at = std::lower_bound(items_.begin(), items_.end(), name, before);
  return at != items_.end() && equalsFolded(at->name, name) ? &*at : nullptr;
}

void Listing::add(Listed item) {
  // The position found is also where a new name must go to keep the order.
  const auto at = std::lower_bound(items_.begin(), items_.end(), std::u16string_view(item.name), before);
  if (at != items_.end() && equalsFolded(at->name, item.name))
    *at = std::move(item);
  else
    items_.insert(at, std::move(item));
}

void Listing::remove(std::u16string_view name) {
  // Only the entry itself goes; items listed below a removed folder stay.
  const auto at = std::lower_bound(items_.begin(), items_.end(), name, before);
  if (at != items_.end() && equalsFolded(at->name, name)) items_.erase(at);
}

std::size_t Listing::longest() const {
  std::size_t n = 0;
  for (const Listed& item : items_) n = std::max(n, item.name.size());
  return n;
}

std::u16string asideName(std::u16string_view name, const Listing& there) {
  for (int n = 1;; ++n) {
    std::u16string aside(name);
    aside += u".replaced";
    if (n > 1) appendDecimal(aside, n);
    if (!there.find(aside)) return aside;
  }
}

std::u16string copyName(std::u16string_view name, bool folder, const Listing& there) {
  // The extension stays last; a folder, or a name that is all extension, has none.
  const std::size_t dot = folder ? 0 : name.rfind(u'.');
  // "a.b.mp3" is cut at 3, giving "a.b" and ".mp3"; ".mp3" and "README" are cut at their end, so
  // the suffix follows the whole name.
  const std::size_t cut = dot == 0 || dot == std::u16string_view::npos ? name.size() : dot;
  for (int n = 1;; ++n) {
    std::u16string number;
    appendDecimal(number, n);
    std::u16string copy(name.substr(0, cut));
    copy += n == 1 ? std::u16string(text(IDS_COPY_NAME)) : formatText(IDS_COPY_NAME_N, {number});
    copy += name.substr(cut);
    if (!there.find(copy)) return copy;
  }
}

Arrival fileArrival(bool copy, const DiskFacts& before, const DiskFacts& after, SourceNow source) {
  if (!after.present) return Arrival::NotThere;
  // Identity comes before the stamp: the same file under its new name is whole whatever its size
  // and time say.
  if (!copy && sameIdentity(before, after)) return Arrival::Whole;
  if (!sameStamp(before, after)) return Arrival::NotWhole;
  if (copy) return Arrival::Whole;
  // Only a move with a matching stamp gets here. With the source Unknown the answer is AskSource,
  // and the caller asks again once it has looked.
  switch (source) {
    case SourceNow::Gone: return Arrival::Whole;
    case SourceNow::There: return Arrival::SourceKept;
    default: return Arrival::AskSource;
  }
}

std::vector<bool> wholeFiles(const Listing& before, const Listing& after) {
  // Entry i answers for before.items()[i]; folders stay false.
  std::vector<bool> whole(before.items().size(), false);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const Listed& item = before.items()[i];
    const Listed* there = after.find(item.name);
    whole[i] = there && !item.folder && !there->folder && there->size == item.size &&
               there->writeTime == item.writeTime;
  }
  return whole;
}

void applyKeyChange(PositionStore& store, const KeyChange& c, std::vector<PositionEdit>* edits) {
  if (c.oldKey.empty() || c.newKey.empty()) return;
  std::vector<PositionEdit> touched;
  // Prior values must be read before the store changes below. A key named twice is noted once:
  // with old A, new B and replaced B, only A and B are.
  if (edits) {
    // The keys it may change: its own, the replaced one, and a folder's
    // songs at both places.
    for (const std::u16string* key : {&c.oldKey, &c.newKey, &c.replacedKey})
      if (!key->empty() && (key == &c.oldKey || *key != c.oldKey) && (key != &c.replacedKey || *key != c.newKey))
        touched.push_back(editBefore(store, *key));
    // The separator must stand right at n: for old key "m\a" (n = 3), "m\a\x" is below it but
    // "m\ab" is not. With new key "k", "m\a\x" becomes "k\x".
    const std::size_t n = c.oldKey.size();
    if (c.tree)
      for (const std::u16string& key : store.keys())
        if (key.size() > n && key[n] == u'\\' && key.compare(0, n, c.oldKey) == 0) {
          touched.push_back(editBefore(store, key));
          touched.push_back(editBefore(store, c.newKey + key.substr(n)));
        }
  }
  applyKeyChange(store, c);
  // Without an edits list touched is empty, so the null pointer is not used.
  for (PositionEdit& e : touched)
    if (editAfter(store, e)) edits->push_back(std::move(e));
}

void applyKeyChange(PositionStore& store, const KeyChange& c) {
  if (c.oldKey.empty() || c.newKey.empty()) return;
  // This goes before the move or copy: the replaced key is often the new key, and removing it
  // afterwards would drop the positions that just arrived.
  if (!c.replacedKey.empty() && c.replacedKey != c.oldKey) store.remove(c.replacedKey);
  // Tested after the removal, so a key onto itself still drops a different replaced key.
  if (c.oldKey == c.newKey) return;
  if (c.tree) {
    if (c.copy)
      (void)store.copyTree(c.oldKey, c.newKey);
    else
      (void)store.moveTree(c.oldKey, c.newKey);
  } else if (c.copy) {
    (void)store.copy(c.oldKey, c.newKey);
  } else {
    store.move(c.oldKey, c.newKey);
  }
}

std::u16string factsLine(std::uint64_t size, const Calendar& t, bool newer) {
  std::u16string out;
  appendGrouped(out, static_cast<std::int64_t>(size));
  out += text(IDS_REPLACE_BYTES);
  appendDecimal(out, t.year, 4);
  out += u'-';
  appendDecimal(out, t.month, 2);
  out += u'-';
  appendDecimal(out, t.day, 2);
  out += u' ';
  appendDecimal(out, t.hour, 2);
  out += u':';
  appendDecimal(out, t.minute, 2);
  if (newer) out += text(IDS_REPLACE_NEWER);
  return out;
}

}  // namespace kestrune
