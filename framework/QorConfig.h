#pragma once
// Where a program's settings live, and the files kept there.
//
// Two folders hold them. The per-user settings folder of a program P is
// <per-user application data>/Vendaro Media/P/; when the per-user folder is
// unknown (the platform gives the empty text), that folder is unknown too:
// readers find nothing there, writers and the delete return False, and no path
// is ever built on the empty text. The program folder is the folder of the
// program file, or the folder set with SetConfigProgramFolder. Folder texts end
// in "/".
//
// Small text files here are written as ASCII (every byte of 128 or more becomes
// "?") through the safe writer: a failed write leaves the old file as it was
// and reports False. A key-value file holds lines "key=value"; a value runs
// from after the first "=" to the end of its line, untrimmed.

#include "QorDocINI.h"

#include <string>

// The settings document handed to the save and load events.
class TConfigSaver : public TDocINI {
public:
    using TDocINI::TDocINI;
};

inline constexpr const char* kMakerFolderName = "Vendaro Media";

// The program folder used below; an empty text goes back to the program file's folder.
void SetConfigProgramFolder(const std::string& AFolder);
// Ends in "/".
std::string GetConfigProgramFolder();

// The per-user settings folder of AProgName ("Vendaro Media" itself for an
// empty name); the empty text when the per-user folder is unknown.
void GetSettingsFolder(const std::string& AProgName, std::string& APath);

// False without writing when AProgName or AFileName is empty. Creates the
// settings folder; an empty text writes an empty file.
bool SaveConfigTextFile(const std::string& AProgName, const std::string& AFileName, const std::string& AText);
// False without writing when AFileName or AText is empty.
bool SaveConfigTextFileToProgramFolder(const std::string& AFileName, const std::string& AText);
// The file's text (encoding detected), or the empty text.
void LoadConfigTextFile(const std::string& AProgName, const std::string& AFileName, std::string& AText);
void LoadConfigTextFileFromProgramFolder(const std::string& AFileName, std::string& AText);

// The value of the first line that begins with AKey and "=", case-sensitive;
// the empty text when any argument is empty or no line matches.
void ReadConfigValue(const std::string& AProgName, const std::string& AFileName, const std::string& AKey,
                     std::string& AValue);
void ReadConfigValueFromProgramFolder(const std::string& AFileName, const std::string& AKey, std::string& AValue);
// One folder, then the other when the value came out empty.
void ReadConfigValueFromEither(const std::string& AProgName, const std::string& AFileName, const std::string& AKey,
                               bool AProgramFolderFirst, std::string& AValue);

// Whole settings documents; the saves create missing folders and give the
// writer's real result.
bool SaveINIToSettingsFolder(const TDocINI& ADocument, const std::string& AFileName, const std::string& AProgName);
bool SaveINIToProgramFolder(const TDocINI& ADocument, const std::string& AFileName);
bool LoadINIFromSettingsFolder(TDocINI& ADocument, const std::string& AFileName, const std::string& AProgName);
bool LoadINIFromProgramFolder(TDocINI& ADocument, const std::string& AFileName);
bool LoadINIFromEither(TDocINI& ADocument, const std::string& AFileName, const std::string& AProgName,
                       bool AProgramFolderFirst);

// Removes the per-user settings folder of AProgName with everything in it;
// True when there was none. A name that is empty, blank, "." or "..", or holds
// "/" or NUL, is refused (False, nothing touched): it would name the maker's
// folder or one outside it. Symbolic links are removed, never followed, so
// nothing outside the folder is touched; a settings folder that is itself a
// link loses only the link. Stops with False at the first entry that stays.
bool DeleteSettingsFolder(const std::string& AProgName);
