// A stand-in for speech-dispatcher's client library, loaded by the desktop's speech in its
// test: spd_open gives a connection unless the test asked it to refuse, spd_say writes the line
// down, and the test reads the lines back through fake_spd_said.
#include <string>
#include <vector>

namespace {
std::vector<std::string> said;
int connection = 0;
bool refuse = false;
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void* spd_open(const char*, const char*, const char*, int mode) {
  if (refuse || mode != 0) return nullptr;
  return &connection;
}
__attribute__((visibility("default"))) int spd_say(void* c, int priority, const char* text) {
  if (c != &connection) return -1;
  said.push_back(std::to_string(priority) + ":" + text);
  return int(said.size());
}
__attribute__((visibility("default"))) void spd_close(void*) {}
// For the test: the n-th line said ("priority:text"), or null past the last.
__attribute__((visibility("default"))) const char* fake_spd_said(int n) {
  return n >= 0 && n < int(said.size()) ? said[size_t(n)].c_str() : nullptr;
}
__attribute__((visibility("default"))) void fake_spd_refuse(int on) { refuse = on != 0; }
}
