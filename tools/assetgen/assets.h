// The generator's shared context and the entry points of its parts.
#pragma once

#include <map>
#include <string>

#include "image.h"
#include "mesh.h"
#include "render.h"

namespace ag {

struct Assets {
    explicit Assets(const std::string& root) : out(root) {}
    Output out;
    std::vector<std::pair<std::string, Image>> pictures; // every picture written, for the contact sheet
    std::map<std::string, Model> models;                 // every model, by file name
    TextureLib textures;                                 // model textures by file name
    std::vector<std::pair<std::string, Image>> screens;  // composed screen previews

    // Writes a PNG into data/ (or the given relative path) and records it.
    void png(const std::string& relPath, const Image& img);
    void picture(const std::string& label, const Image& img) { pictures.emplace_back(label, img); }
    void model(const std::string& relPath, const Model& m);
    void spg(const std::string& relPath, const Model& m);
    void texture(const std::string& fileName, const Image& img); // data/<fileName>, usable by models
};

void makeFont(Assets& a);
void makeModels(Assets& a);
void makeMenus(Assets& a);
void makeGamePictures(Assets& a);
void makeSounds(Assets& a);
void makeMusic(Assets& a);
void makePreviews(Assets& a);
void makePromoExample(Assets& a); // examples/promo/: the closing screen, off unless copied in
void makeIcons(Assets& a); // icons/hicolor/: the desktop menus' icon, installed, not loaded by the game

} // namespace ag
