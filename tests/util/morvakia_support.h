// Test support for the dungeon module: a scripted random source and a sample character.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/console.h"
#include "kit/keys.h"
#include "morvakia/random.h"
#include "records/character.h"

namespace testutil {

// Gives the listed values in order; running out is a mistake of the test.
class ScriptedRandom : public morvakia::RandomSource {
  public:
    explicit ScriptedRandom(std::vector<double> values) : values_(std::move(values)) {}
    double next() override {
        if (used_ >= values_.size()) throw std::logic_error("random script ran out");
        return values_[used_++];
    }
    std::size_t used() const { return used_; }

  private:
    std::vector<double> values_;
    std::size_t used_ = 0;
};

// A script of keys that keeps the screen as it stood at each key wait, so a test can look
// at every screen a whole visit showed.
class ShotKeys : public kit::KeySource {
  public:
    explicit ShotKeys(std::string keys) : keys_(std::move(keys)) {}
    unsigned char next_key() override {
        shots.push_back(kit::screen);
        if (used_ >= keys_.size()) throw kit::ScriptEnd();
        return static_cast<unsigned char>(keys_[used_++]);
    }
    // The 25 rows of screen shot n, joined by line feeds, trailing blanks removed per row.
    std::string text(std::size_t n) const {
        std::string all;
        for (int row = 1; row <= kit::screen_rows; ++row) {
            std::string line = shots.at(n).row_text(row);
            line.erase(line.find_last_not_of(' ') + 1);
            all += line + "\n";
        }
        return all;
    }
    std::size_t used() const { return used_; }
    std::vector<kit::Screen> shots;

  private:
    std::string keys_;
    std::size_t used_ = 0;
};

// A level-1 fighter with every field set to a value of its own, so a test sees which changed.
inline records::Character sample_character(const std::string& name = "BOB") {
    records::Character c;
    c.first_name = "12";
    c.name = name;
    c.combat_factor = 1;
    c.title = "Squire";
    c.gold = 500;
    c.experience = 100;
    c.level = 1;
    c.weapon = 1;
    c.strength = 10;
    c.strength_bonus = 2;
    c.strength_per_level = 8;
    c.armour = 1;
    c.defense = 6;
    c.defense_bonus = 1;
    c.defense_per_level = 5;
    c.hit_points = 20;
    c.hit_points_bonus = 3;
    c.hit_points_per_level = 17;
    c.life_points = 15;
    c.spell_units = 2;
    c.spare_number_1 = 7;
    c.attack_spell = 1;
    c.defense_spell = 2;  // not the attack spell's number, so the two cannot be mistaken
    c.black_onyx = 3;
    c.blue_diamonds = 4;
    c.magic_item = 2;
    c.spare_text = "spare text";
    c.item_charges = 5;
    c.spare_number_2 = 9;
    c.day_stamp = 24;
    c.moves = 10;
    c.bank_gold = 1000;
    c.bank_moves = 3;
    c.status = 1;
    return c;
}

}  // namespace testutil
