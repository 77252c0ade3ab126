#pragma once
// The texts of the file list: one record of captions and messages with their
// English defaults (some stay empty until the language layer fills them),
// the status texts and the category names. Every other part reads a text
// when it builds a caption or a message, so a changed text shows from then on.

#include "QorTypes.h"

#include <array>
#include <string>

struct TFileListViewStrRes {
    std::string StrOK{"OK"};
    std::string StrCancel{"Cancel"};
    std::string StrYes{"Yes"};
    std::string StrNo{"No"};
    std::string StrReset{"Reset"};
    std::string StrResetToDefault{"Reset to Default"};
    std::string StrFile;
    std::string StrFiles;
    std::string StrFileList;
    std::string StrFileLists;
    std::string StrLine;
    std::string StrLines;
    std::string StrCharacter{"Character"};
    std::string StrCharacters{"Characters"};
    std::string StrWord{"Word"};
    std::string StrWords{"Words"};
    std::string StrSearchSubfolders{"Search Subfolders"};
    std::string StrSearchFolder{"Search Folder"};
    std::string StrAddFilesFromFolder{"Add Files from Folder"};
    std::string StrAddFiles{"Add Files"};
    std::string StrError{"Error"};
    std::string StrDirectoryNotFound{"Directory not found."};
    std::string StrCurrentFile{"Current File"};
    std::string StrCurrentFolder{"Current Folder"};
    std::string StrSearchedFiles{"Searched Files"};
    std::string StrSearchedFolders{"Searched Folders"};
    std::string StrFound{"Found"};
    std::string StrLastFound{"Last Found"};
    std::string StrNote{"Note"};
    std::string StrFilterMismatch;
    std::string StrRemoveMismatching;
    std::string StrOpen{"Open"};
    std::string StrOpenContainingFolder{"Open containing Folder"};
    std::string StrImportFileList{"Import File List"};
    std::string StrExportFileList{"Export File List"};
    std::string StrRemoveAll{"Remove all"};
    std::string StrRemoveSelected{"Remove selected"};
    std::string StrRemoveNotSelected{"Remove not selected"};
    std::string StrRemoveNonexistent{"Remove nonexistent Files"};
    std::string StrRemoveWithStatus{"Remove Files with Status"};
    std::string StrRemoveWithOtherStatus{"Remove Files with not Status"};
    std::string StrCopyToClipboard{"Copy to Clipboard"};
    std::string StrFilter;
    std::string StrName;
    std::string StrExtension;
    std::string StrFormat;
    std::string StrOptions;
    std::string StrProperties{"Properties"};
    std::string StrRegularExpression;
    std::string StrMultipleTermsHint;
    std::string StrIncludeHidden;
    std::string StrFilterOnlyFolders;
    std::string StrFilterAlsoSingleFiles;
    std::string StrAddFilesDialogCaption{"Add Files"};
    std::string StrAddFolderCaption;
    std::string StrMatchCase;
    std::string StrAllowedFormats{"Allowed Formats"};
    std::string StrOnlyTextFiles;
    std::string StrUpdateAfterFilterChange{"Update File List after Filter Change"};
    std::string StrAlways{"Always"};
    std::string StrAsk{"Ask"};
    std::string StrNever{"Never"};
    std::string StrSettings{"Settings"};
    std::string StrUpdate{"Update"};
    std::string StrApplication{"Application"};
    std::string StrNotAllAdded{"It was not possible to add all Files to the List."};
    std::string StrFileIs{"File is "};
    std::string StrFilesAre{"Files are "};
    std::string StrAlreadyInList{"already in the List."};
    std::string StrFileHas{"File has "};
    std::string StrFilesHave{"Files have "};
    std::string StrFormatNotAllowed{"a Format that is not allowed."};
    std::string StrColors{"Colors"};
    std::string StrColumn;
    std::string StrColumns{"Columns"};
    std::string StrCategory;
    std::string StrDocuments;
    std::string StrImages;
    std::string StrCheckSums;
    std::string StrDataMedium{"Data Medium"};
    std::string StrTextFile;
    std::string StrTextFiles;
    std::string StrVideos;
    std::string StrAudioFiles;
    std::string StrAllFiles;
    std::string StrAttributes;
    // Indexed by file category 0 to 12.
    std::array<std::string, 13> StrCategoryNames;
    std::array<std::string, 13> StrCategoryNamesPlural;

    // The English category names of both lists.
    TFileListViewStrRes();
};

// The 11 status texts with their English defaults, indexed by an item's status.
TStrArray DefaultStatusTexts();
