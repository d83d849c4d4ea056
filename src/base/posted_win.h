// Payloads that one thread posts to another's window: the post hands the
// payload over whole, and every payload, whatever its kind, has one owner
// at each moment. Until its receiver takes it, a payload is listed as in
// flight to its window; when the window ends, one drain frees whatever is
// still in flight to it, so that no kind of payload needs a line of its own
// at the receiver's end.
#pragma once

#include <windows.h>

#include <memory>

namespace kestrune {

// The kind of a payload type: the address of a tag of its own, which a
// receiver compares (the DLL is built without run-time type information).
template <typename Payload>
const void* postedKind() {
  static char tag;
  return &tag;
}

// The base of every posted payload; a payload type derives from PostedOf.
class Posted {
 public:
  explicit Posted(const void* kind) : kind_(kind) {}
  Posted(const Posted&) = delete;
  Posted& operator=(const Posted&) = delete;
  virtual ~Posted() = default;

 private:
  friend bool postOwned(HWND, UINT, WPARAM, std::unique_ptr<Posted>);
  friend std::unique_ptr<Posted> takePosted(LPARAM);
  friend void drainPosted(HWND);
  template <typename Payload>
  friend std::unique_ptr<Payload> takePosted(LPARAM);
  const void* kind_;
  HWND target_ = nullptr;  // the window it is in flight to
  Posted* previous_ = nullptr;
  Posted* next_ = nullptr;
};

// The base of a payload of the type `Self`.
template <typename Self>
struct PostedOf : Posted {
  PostedOf() : Posted(postedKind<Self>()) {}
};

// Posts `message` to `target` with `wparam` and the payload in lparam. When
// the post fails the payload is freed here and the answer is false.
bool postOwned(HWND target, UINT message, WPARAM wparam, std::unique_ptr<Posted> payload);

// The receiver takes the payload of a message (its lparam) from those in
// flight; null when the lparam names none: no payload, or one that a
// drain has freed.
std::unique_ptr<Posted> takePosted(LPARAM lparam);

// The same, of the kind the message carries; a payload of another kind is
// freed and the answer is null.
template <typename Payload>
std::unique_ptr<Payload> takePosted(LPARAM lparam) {
  std::unique_ptr<Posted> taken = takePosted(lparam);
  if (!taken || taken->kind_ != postedKind<Payload>()) return nullptr;
  return std::unique_ptr<Payload>(static_cast<Payload*>(taken.release()));
}

// Frees every payload still in flight to `target`. Its owner calls it once
// the window is destroyed, so that no post to it can succeed afterwards.
void drainPosted(HWND target);

}  // namespace kestrune
