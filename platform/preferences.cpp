/*
 * Reads typed values from one store, giving the caller's fallback for a missing key or a value of
 * another type, and flushes after each change. Each reader hands read() the type test it needs.
 */
#include "platform/preferences.h"

namespace platform {

const Value* Preferences::read(const std::string& key, bool (Value::*is)() const, const char* type) {
  const Value* v = store_->get(key);
  if (!v || (v->*is)()) return v;
  store_->keepAside("key \"" + key + "\" holds " + v->typeName() + ", not " + type);
  return nullptr;
}

bool Preferences::flag(const std::string& key, bool fallback) {
  const Value* v = read(key, &Value::isBool, "true or false");
  return v ? v->asBool() : fallback;
}

double Preferences::number(const std::string& key, double fallback) {
  // A whole number written by hand is a number too.
  const Value* v = store_->get(key);
  // Comes before read(), so a stored 2 gives 2.0 without meeting the isDouble test, whose failure
  // calls keepAside.
  if (v && v->isInt()) return double(v->asInt());
  v = read(key, &Value::isDouble, "a number");
  return v ? v->asDouble() : fallback;
}

std::string Preferences::text(const std::string& key, const std::string& fallback) {
  const Value* v = read(key, &Value::isString, "a text");
  return v ? v->asString() : fallback;
}

bool Preferences::set(const std::string& key, Value value) {
  store_->set(key, std::move(value));
  return store_->flush();
}

}  // namespace platform
