#pragma once

#include <cstdint>
#include <string>

// What a saved state's slot calls its moment, from the game's status block: the level's name
// while one is played, else the part of the game on screen.
std::string DescribeMoment(uint8_t scene, uint8_t level);
