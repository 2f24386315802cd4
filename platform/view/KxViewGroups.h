#pragma once
// An entity seen as its DXF groups, for the kinds the picture draws from their groups (the entities
// kept as tags, and those whose class the picture does not know): the kept tags of a raw entity, or
// the entity-data list of a modelled one, followed by the groups its class kept. Coordinates that
// DXF writes as three groups (10, 20, 30) are one group here.
#include <cstdint>
#include <string>
#include <vector>

#include "ge/KxGe.h"

class KxDbEntity;

struct KxViewGroup {
    int code = 0;
    KxGePoint3d point;  // coordinate groups
    double real = 0;    // also the value of integer groups
    int64_t integer = 0;
    std::string text;
};

class KxViewGroups {
  public:
    // The groups of `entity`; empty when neither its tags nor its entity data can be read.
    static KxViewGroups of(const KxDbEntity* entity);

    const std::vector<KxViewGroup>& all() const { return m_groups; }
    bool empty() const { return m_groups.empty(); }
    // The first group of `code`, or null.
    const KxViewGroup* find(int code, size_t from = 0) const;
    double real(int code, double fallback = 0) const;
    int64_t integer(int code, int64_t fallback = 0) const;
    KxGePoint3d point(int code, const KxGePoint3d& fallback = KxGePoint3d()) const;
    std::vector<KxGePoint3d> points(int code) const;
    std::vector<double> reals(int code) const;

    // For building groups by hand (the tests, and the tags of a record).
    void add(const KxViewGroup& g) { m_groups.push_back(g); }
    void addTag(int code, double real, int64_t integer, const std::string& text, bool isNumber);

  private:
    std::vector<KxViewGroup> m_groups;
};

// True for the group codes that open a coordinate (x of 10..18, 110..112, 210, 1010..1013).
bool kxviewIsCoordinateCode(int code);
