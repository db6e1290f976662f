/*
 * Reads the arguments of qz form in one pass from left to right, offering each to TakeClientOption
 * before its own options. Required values are checked only at the end, so options and name may
 * come in any order.
 */
#include "form_options.h"

#include "platform/error.h"

namespace qz {

FormOptions ReadFormOptions(const Args& args) {
  FormOptions o;
  bool ended = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool value = i + 1 < args.size();
    if (!ended && a == "--") {
      ended = true;
    } else if (!ended && TakeClientOption(args, i, o.client)) {
      continue;
    } else if (!ended && a == "--criteria" && value) {
      o.criteria = args[++i];
    } else if (!ended && a == "--format" && value) {
      o.format = args[++i];
    } else if (!ended && a == "--png" && value) {
      o.png = args[++i];
    } else if ((ended || a.empty() || a[0] != '-') && o.name.empty()) {
      // Only the first bare word becomes the name; a second one ends in the error below, as does
      // an option without its value.
      o.name = a;
    } else {
      throw quorix::Error(std::string(kFormUsage) + " (unknown option " + a + ")");
    }
  }
  if (o.name.empty() || !o.client.Complete() || (o.format != "tsv" && o.format != "json"))
    throw quorix::Error(kFormUsage);
  return o;
}

}  // namespace qz
