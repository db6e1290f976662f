#pragma once
// The XML form of a data packet, as client datasets save and load it:
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="COD_EMPR" fieldtype="i4" required="true"/>
//     <FIELD attrname="NOM_EMPR" fieldtype="string" WIDTH="60"/> ...
//   </FIELDS><PARAMS PRIMARY_KEY="1"/></METADATA>
//   <ROWDATA><ROW COD_EMPR="1" NOM_EMPR="Acme"/></ROWDATA></DATAPACKET>
// Field types: string (WIDTH), bin.hex SUBTYPE="Text" (memo), i2, i4, i8, boolean, r8,
// r8 SUBTYPE="Money" (currency), fixed (BCD), date, time, dateTime, bin.hex SUBTYPE="Binary"
// (blob). A Null value is an absent attribute. Dates read "20240131", times "10:30:00000",
// date-times "20240131T10:30:00000" (milliseconds in the last three digits); Booleans
// "TRUE"/"FALSE"; numbers with a '.' decimal point; blobs and memos in base64. PRIMARY_KEY
// holds the 1-based numbers of the key fields, separated by blanks.

#include <string>

#include "data/data_packet.h"

namespace quorix {

std::string PacketToXml(const DataPacket& packet);
// Throws DatabaseError for text that is no data packet or a value that does not read.
DataPacket XmlToPacket(const std::string& xml);

}  // namespace quorix
