#pragma once
#include <functional>
#include <memory>
#include <string>

namespace nh {

// A program that runs as start, then one frame at a time, then end: the shape the
// browser's main loop drives, where a page may never block in a loop of its own.
class FrameLoop {
 public:
  virtual ~FrameLoop() = default;
  virtual bool start() = 0;  // false: it could not start (end still runs)
  virtual bool frame() = 0;  // false: it is over
  virtual int end() = 0;     // its exit status
};

// Starts the loop and hands its frames to the browser, one per display refresh.
// Returns at once; the page goes on running it, and when it ends the page's
// Module.onGameEnd(status) is called, where the page has one.
void RunInBrowser(std::unique_ptr<FrameLoop> loop);

// Writes the user data folder (kept in the browser's IndexedDB) back to the store:
// after every save of the settings, so a reload finds them.
void SyncUserData();

// What the page may read of the running game: its state dump as JSON text, through
// Module.ccall('nh_state_dump', 'string'); and the page hears of the first frame
// (Module.onFirstFrame).
void ExposeState(std::function<std::string()> dump);
void FirstFrameShown();

}  // namespace nh
