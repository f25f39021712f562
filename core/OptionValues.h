// The module's option values: module-wide registry value objects, one per stored value. They are
// built at module load pointing at the default key; every Create re-points them to the module
// key (GetRegistryBasePath) and reads them, writing the default of each missing user option that
// has auto-save. Pages read and change them directly. Objects ending in Machine are rooted at
// HKEY_LOCAL_MACHINE and shadow the user option of the same value name.
#pragma once

#include <afx.h>

#include "core/RegValue.h"
#include "core/StringReg.h"

extern BoolReg g_regResetSetting;
extern BoolReg g_regOptFileNameAsTitle;
extern BoolReg g_regOptEjectAfterBurn;
extern BoolReg g_regEjectAfterEraseMachine;
extern BoolReg g_regEjectAfterErase;
extern BoolReg g_regTVSafeZoneMachine;
extern BoolReg g_regTVSafeZone;
extern BoolReg g_regBlockReduceChecked;
extern BoolReg g_regThumbIndexMachine;
extern BoolReg g_regThumbIndex;
extern BoolReg g_regOptCaptureAutoCut;
extern BoolReg g_regOptPromptNoDrive;
extern BoolReg g_regOptEnableDVDSubtitle;
extern StringReg g_regCaptureFileName;
extern IntReg g_regOptPlaybackBehavior;
extern StringReg g_regWorkDir;
extern StringReg g_regTempDir;
extern StringReg g_regWorkDirMachine;
extern StringReg g_regPhotoTempDir;
extern StringReg g_regMenuFavoriteFile;
extern StringReg g_regDiscTempDir;
extern BoolReg g_regIncludeSlideImage;
extern IntReg g_regAutoChapMin;
extern IntReg g_regAutoChapSec;
extern BoolReg g_regAutoChapter;
extern BoolReg g_regMpegAtBestMachine;
extern BoolReg g_regMpegAtBest;
extern IntReg g_regSkinResolution;
extern BoolReg g_regIncludeMenu;
extern BoolReg g_regMotionThumb;
extern IntReg g_regMotionThumbSec;
extern BoolReg g_regAutoMenuTimeout;
extern DwordReg g_regEnablePCIAudio;
extern StringReg g_regCurrentUILanguage;
extern BoolReg g_regEnableBufferUnderRun;
extern StringReg g_regDiscVolume;
extern StringReg g_regBurnToFolderPath;
extern BoolReg g_regEnableHWTranscode;
extern DwordReg g_regBurnTargetOpt;
extern BoolReg g_regxvColor;
extern BoolReg g_regEnableTwoPassOutput;

// Re-points every option to the module key with its auto-save and machine-retry flags; the values
// start again at 0 or empty.
void CreateOptionValues();
// CreateOptionValues, then reads the options and applies the defaults of the missing ones.
void LoadOptions();
// Sets the options back to their defaults; with onlyWhenRequested only when "ResetSetting" is set.
void ResetOptions(BOOL onlyWhenRequested);
// Saves the options that have a stored form; the result is that of the last Save.
BOOL SaveOptions();

// One record of 29 options through an archive: each number 4 bytes little-endian, each text 520
// bytes (260 UTF-16 units: the text cut to 259, its terminator, zeros behind). WriteOptions takes
// every value with Get and flushes; ReadOptions reads and checks the whole record first (a yes/no
// option holds 0 or 1, a text ends within its field) and only then stores each value with Set.
// FALSE after an archive or file failure, or for a short or damaged record, which then changes
// no option.
BOOL WriteOptions(CArchive& ar);
BOOL ReadOptions(CArchive& ar);

// Loads the options when constructed.
class COptionBlock {
public:
    COptionBlock() { LoadOptions(); }
};
