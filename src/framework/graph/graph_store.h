#pragma once
// The saved dynamic graphs of a program, rows of GN_DGRAF (program FOR_DGRA, number RMT_DGRA,
// name NOM_DGRA, definition document DEF_DGRA) read and changed through the application server.

#include <optional>
#include <string>
#include <vector>

#include "data/s_client_dataset.h"

namespace quorix {

class SDCOMConnection;

struct SavedGraph {
  int number = 0;
  std::string name;
  std::string definition;  // the document as stored; ReadGraphDefinition reads it
};

class GraphStore {
 public:
  explicit GraphStore(SDCOMConnection& connection);

  // The program's graphs by number. Throws Error from the server.
  std::vector<SavedGraph> Read(const std::string& program);
  // The graph of that number, nothing when the program has none of it.
  std::optional<SavedGraph> Find(const std::string& program, int number);
  // Appends a graph under the next free number (highest + 1) with the user, the server's time
  // and "A"; returns its number. Throws Error("Error al guardar la Gráfica: " + the cause).
  int Save(const std::string& program, const std::string& user, const std::string& name,
           const std::string& definition);
  // Renames a graph and replaces its definition, stamped "M" by `user` (an empty user keeps the
  // stored one); false when it is gone.
  // Throws Error("Error al guardar la Gráfica: " + the cause).
  bool Update(const std::string& program, int number, const std::string& user,
              const std::string& name, const std::string& definition);
  // Deletes the program's graphs of these numbers in one request; returns how many.
  int Delete(const std::string& program, const std::vector<int>& numbers);

 private:
  void Open(const std::string& program);
  SDCOMConnection& connection_;
  SClientDataSet graphs_{"QrDGraf"};
};

}  // namespace quorix
