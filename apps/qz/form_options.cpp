/*
 * Turns the arguments of qz form into a checked FormOptions, so callers receive a window name,
 * complete client options and a known format, or an exception.
 */
#include "form_options.h"

#include "platform/error.h"

namespace qz {

FormOptions ReadFormOptions(const Args& args) {
  FormOptions o;
  CommandLine line("form", kFormUsage);
  AddClientOptions(line, o.client);
  line.Option("--criteria", o.criteria);
  line.Option("--format", o.format);
  line.Option("--png", o.png);
  line.unknownOption = line.missingValue = [](const std::string& a) {
    return std::string(kFormUsage) + " (unknown option " + a + ")";
  };
  line.Parse(args);
  // A second operand is reported by name, through the same wording as an unknown option.
  if (line.Operands().size() > 1) throw quorix::Error(line.unknownOption(line.Operands()[1]));
  if (!line.Operands().empty()) o.name = line.Operands()[0];
  if (o.name.empty() || !o.client.Complete() || (o.format != "tsv" && o.format != "json"))
    line.Refuse();
  return o;
}

}  // namespace qz
