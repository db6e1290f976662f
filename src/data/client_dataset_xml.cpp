// The XML data packet methods of TClientDataSet.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/client_dataset.h"
#include "data/xml_data_packet.h"
#include "platform/database_files.h"
#include "platform/error.h"

namespace quorix {

// Only Record::values is copied, so calculated values, which sit in Record::calc, do not travel.
// Without a primary index keyFields stays empty.
DataPacket TClientDataSet::CurrentPacket() const {
  DataPacket packet;
  packet.fields = FieldDefs();
  if (const TIndexDef* key = IndexDefs().PrimaryIndex()) packet.keyFields = key->FieldList();
  ForEachRecord([&](const Record& r) { packet.rows.push_back(r.values); });
  return packet;
}

void TClientDataSet::SetData(DataPacket packet) {
  // Close comes first because Open returns at once on an active dataset and would leave the packet
  // waiting.
  Close();
  pendingPacket_ = std::move(packet);
  Open();
}

std::string TClientDataSet::XMLData() {
  CheckActive();
  // Posts an edit in progress, so the text includes it.
  CheckBrowseMode();
  return PacketToXml(CurrentPacket());
}

// The text is parsed before SetData closes anything, so a packet that fails to parse leaves the
// open dataset as it was.
void TClientDataSet::SetXMLData(const std::string& xml) { SetData(XmlToPacket(xml)); }

void TClientDataSet::SaveToFile(const std::string& path) {
  RequireNotOpenDatabase(path);
  const std::string xml = XMLData();
  // Written beside the target and renamed at the end, so an existing file keeps its content until
  // the new text is complete.
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw Error("Cannot create file \"" + path + "\"");
    out << xml;
    if (!out.flush()) throw Error("Cannot write file \"" + path + "\"");
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    throw Error("Cannot create file \"" + path + "\"");
  }
}

void TClientDataSet::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("Cannot open file \"" + path + "\"");
  std::ostringstream text;
  text << in.rdbuf();
  SetXMLData(text.str());
}

}  // namespace quorix
