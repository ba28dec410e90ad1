// The game library: behaviours register themselves from their own files.
namespace nh::game {
int LibraryAnchor() { return 0; }
}  // namespace nh::game
