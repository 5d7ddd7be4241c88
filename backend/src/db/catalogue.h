#pragma once
// What the REST interface may touch: the tables, views, foreign keys and functions of schema
// "public", read from the database's own catalogue at start (and again when a name is unknown).
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rivo::backend {

struct ColumnInfo {
  std::string name;
  std::string type;  // as format_type() prints it
};

struct RelationInfo {
  std::string name;
  bool isView = false;
  std::vector<ColumnInfo> columns;      // in table order
  std::vector<std::string> primaryKey;  // tables: the primary key's columns; views: none

  const ColumnInfo* column(const std::string& columnName) const {
    for (const auto& c : columns) {
      if (c.name == columnName) return &c;
    }
    return nullptr;
  }

  // The columns that make an order total: the primary key, or for a view its "id" column.
  std::vector<std::string> uniqueKey() const {
    if (!primaryKey.empty()) return primaryKey;
    if (isView && column("id") != nullptr) return {"id"};
    return {};
  }
};

struct ForeignKey {
  std::string name;
  std::string fromRelation;
  std::vector<std::string> fromColumns;
  std::string toRelation;
  std::vector<std::string> toColumns;
};

struct FunctionArg {
  std::string name;
  std::string type;
  bool hasDefault = false;
};

struct FunctionInfo {
  std::string name;
  std::vector<FunctionArg> args;  // input arguments in order
  bool returnsSet = false;
  bool returnsVoid = false;
};

struct Catalogue {
  std::map<std::string, RelationInfo> relations;
  std::vector<ForeignKey> foreignKeys;
  std::map<std::string, std::vector<FunctionInfo>> functions;

  const RelationInfo* relation(const std::string& name) const {
    auto it = relations.find(name);
    return it == relations.end() ? nullptr : &it->second;
  }
};

}  // namespace rivo::backend
