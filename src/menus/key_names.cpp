#include "menus/key_names.h"

#include <array>
#include <utility>

namespace {

constexpr std::pair<uint16_t, const char*> kNames[] = {
    {1, "ESCAPE"}, {2, "1"},        {3, "2"},         {4, "3"},         {5, "4"},         {6, "5"},
    {7, "6"},      {8, "7"},        {9, "8"},         {10, "9"},        {11, "0"},        {12, "-"},
    {13, "="},     {14, "BACKSPACE"}, {15, "TAB"},    {16, "Q"},        {17, "W"},        {18, "E"},
    {19, "R"},     {20, "T"},       {21, "Y"},        {22, "U"},        {23, "I"},        {24, "O"},
    {25, "P"},     {26, "["},       {27, "]"},        {29, "L CTRL"},   {30, "A"},        {31, "S"},
    {32, "D"},     {33, "F"},       {34, "G"},        {35, "H"},        {36, "J"},        {37, "K"},
    {38, "L"},     {42, "L SHIFT"}, {44, "Z"},        {45, "X"},        {46, "C"},        {47, "V"},
    {48, "B"},     {49, "N"},       {50, "M"},        {54, "R SHIFT"},  {56, "L ALT"},    {57, "SPACE"},
    {59, "F1"},    {60, "F2"},      {61, "F3"},       {62, "F4"},       {63, "F5"},       {64, "F6"},
    {65, "F7"},    {66, "F8"},      {67, "F9"},       {68, "F10"},      {87, "F11"},      {88, "F12"},
    {157, "R CTRL"}, {184, "R ALT"}, {200, "UP"},     {203, "LEFT"},    {205, "RIGHT"},   {208, "DOWN"},
};
static_assert(std::size(kNames) == 66);

} // namespace

const char* KeyNameOf(uint16_t code) {
    for (const auto& [c, name] : kNames)
        if (c == code) return name;
    return nullptr;
}

void KeyName(uint16_t code, std::string& text) {
    if (const char* name = KeyNameOf(code)) text = name;
}

bool IsLetterKey(int code) {
    return (code >= 16 && code <= 25) || (code >= 30 && code <= 38) || (code >= 44 && code <= 50);
}
