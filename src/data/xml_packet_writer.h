#pragma once
// XmlPacketWriter: writes an XML data packet (the format of xml_data_packet.h) to a stream row by
// row, so that a packet of any size is written without being held in memory.

#include <ostream>
#include <string>
#include <vector>

#include "data/data_packet.h"

namespace quorix {

class XmlPacketWriter {
 public:
  // Writes the declaration and the metadata: the fields and the 1-based numbers of the key
  // fields among them.
  XmlPacketWriter(std::ostream& out, std::vector<FieldDef> fields,
                  const std::vector<std::string>& keyFields);
  XmlPacketWriter(const XmlPacketWriter&) = delete;
  XmlPacketWriter& operator=(const XmlPacketWriter&) = delete;

  // One row: value i belongs to field i (Null and Empty values are left out).
  void BeginRow();
  void Value(size_t field, const Variant& value);
  void EndRow();
  // Closes the packet. Throws VariantError for a value that does not convert to its field's type.
  void Finish();

 private:
  std::ostream& out_;
  std::vector<FieldDef> fields_;
  std::string text_;  // reused for every attribute value
};

}  // namespace quorix
