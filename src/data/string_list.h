#pragma once
// TStringList: an ordered list of text lines with a change notification, used for statements
// kept as lines (SClientDataSet::SQL).

#include <functional>
#include <string>
#include <vector>

namespace quorix {

class TStringList {
 public:
  // Called after every change, or once at the end of a BeginUpdate/EndUpdate bracket.
  std::function<void()> OnChange;

  int Count() const { return static_cast<int>(lines_.size()); }
  // Throws Error("Índice de lista fuera de rango (i)") outside 0..Count()-1.
  const std::string& operator[](int index) const;
  const std::vector<std::string>& Lines() const { return lines_; }

  // The lines joined by "\n" (no line break after the last one).
  std::string Text() const;
  // Replaces the lines by the text split at "\r\n", "\n" or "\r"; a final line break adds no
  // empty line.
  void SetText(const std::string& text);
  void Assign(const std::vector<std::string>& lines);

  void Add(const std::string& line);
  void Insert(int index, const std::string& line);
  void Delete(int index);
  void Clear();

  void BeginUpdate() { ++updating_; }
  void EndUpdate();

 private:
  void Changed();
  std::vector<std::string> lines_;
  int updating_ = 0;
  bool pending_ = false;
};

}  // namespace quorix
