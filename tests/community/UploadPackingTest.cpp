// Packing a template for upload (CUploadWizardSheet::PrepareTemplate): the working copy and the
// package in the sheet's own packing folder, the stamped description, the fitted and listed
// pictures, and the package read back by the installer stand-in's reader; every package also
// goes to the native unzip check (tests/support/ZipCheck.h).
#include "community/UploadWizardPacking.h"
#include "community/UploadWizardSheet.h"

#include "core/CallerInfo.h"
#include "core/XmlHelpers.h"
#include "host/fxsieve/QsmPackage.h"
#include "platform/base/Com.h"
#include "platform/base/Unique.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/ZipCheck.h"

#include <gtest/gtest.h>
#include <msxml2.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

CWinApp theApp(L"Reelforge Test");

using Files = std::map<std::wstring, std::string>;   // relative path ('\'), bytes; a folder: "<dir>"

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadAll(const std::wstring& path) {
    std::string bytes;
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    // A marker instead of an empty string, so a file that cannot be opened does not compare equal
    // to an empty one.
    if (!file) return "<missing>";
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}

// Every file and folder below folder with its bytes.
void Snapshot(const std::wstring& folder, const std::wstring& prefix, Files* out) {
    // The folder must end in a backslash, because the mask and the names are simply appended. A
    // folder that cannot be listed adds nothing to the map.
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + L"*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        // Without this the walk would recurse into the folder itself for ever.
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            (*out)[prefix + name] = "<dir>";
            // The path on disk and the relative name grow side by side, so a.png in sub is stored
            // as sub\a.png at any place on the disk.
            Snapshot(folder + name + L"\\", prefix + name + L"\\", out);
        } else {
            (*out)[prefix + name] = ReadAll(folder + name);
        }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
}
Files Snapshot(const std::wstring& folder) {
    Files files;
    Snapshot(folder, L"", &files);
    return files;
}

bool MakeFiles(const std::wstring& folder, const Files& files) {
    ::CreateDirectoryW(folder.c_str(), nullptr);
    // The map is sorted, so a folder such as sub comes before sub\a.png and exists by the time its
    // file is written. A nested file therefore needs a row for its folder.
    for (const auto& [name, bytes] : files) {
        const std::wstring path = folder + name;
        if (bytes == "<dir>") {
            if (!::CreateDirectoryW(path.c_str(), nullptr)) return false;
        } else if (!rf::test::WriteBytes(path, bytes.data(), bytes.size())) {
            return false;
        }
    }
    return true;
}

// A PNG of that size through GDI+.
std::string Png(int width, int height) {
    CLSID encoder;
    // Failure is reported as an empty string, which the tests check before they build a template
    // from it.
    if (!rf::test::FindImageEncoder(L"image/png", &encoder)) return {};
    Gdiplus::Bitmap bitmap(width, height, PixelFormat24bppRGB);
    {
        // The block ends the graphics object before the bitmap is saved, so the drawing is
        // finished by then.
        Gdiplus::Graphics graphics(&bitmap);
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, 40, 120, 200));
        graphics.FillRectangle(&brush, 0, 0, width, height);
    }
    rf::test::ScratchFolder scratch;
    const std::wstring path = scratch / L"p.png";
    if (bitmap.Save(path.c_str(), &encoder, nullptr) != Gdiplus::Ok) return {};
    return ReadAll(path);
}

int ImageWidth(const std::wstring& path) {
    Gdiplus::Bitmap bitmap(path.c_str());
    // The -1 for a picture that does not load makes a lower bound on the width fail, too.
    return bitmap.GetLastStatus() == Gdiplus::Ok ? static_cast<int>(bitmap.GetWidth()) : -1;
}

// The attributes of the first element the path selects, as the file now has them.
std::map<std::wstring, std::wstring> Attributes(const std::wstring& file, const wchar_t* path) {
    std::map<std::wstring, std::wstring> found;
    // Declared before the interface pointers, so it is destroyed after they have released their
    // objects.
    rf::ScopedCoInit com;
    rf::ComPtr<IXMLDOMDocument> doc;
    if (FAILED(CreateXmlDocument(doc.put())) || !doc) return found;
    VARIANT source;
    ::VariantInit(&source);
    source.vt = VT_BSTR;
    source.bstrVal = ::SysAllocString(file.c_str());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // Loading has to be synchronous, or the query below could run on a document that is only
    // partly read.
    doc->put_async(VARIANT_FALSE);
    doc->load(source, &loaded);
    ::VariantClear(&source);
    rf::UniqueBstr query(::SysAllocString(path));
    rf::ComPtr<IXMLDOMNode> element;
    rf::ComPtr<IXMLDOMNamedNodeMap> map;
    // When nothing matches, selectSingleNode returns S_FALSE, which FAILED would let through with
    // a null element; hence the comparison with S_OK.
    if (!loaded || doc->selectSingleNode(query.get(), element.put()) != S_OK || FAILED(element->get_attributes(map.put())))
        return found;
    long count = 0;
    map->get_length(&count);
    for (long i = 0; i < count; ++i) {
        rf::ComPtr<IXMLDOMNode> attribute;
        rf::UniqueBstr name, value;
        map->get_item(i, attribute.put());
        attribute->get_nodeName(name.put());
        attribute->get_text(value.put());
        // A null BSTR stands for empty text, but a wstring cannot be built from a null pointer.
        // Names keep their case, so tokenid and TOKENID are two entries.
        found[name.get()] = value.get() ? value.get() : L"";
    }
    return found;
}

// The entries of a package as the installer stand-in reads them: name ('\'), bytes or "<dir>".
Files ReadPackage(const std::wstring& package) {
    // The map has the same form as a Snapshot, so a package and a folder can be compared directly.
    Files files;
    rf::fxsieve::Package read;
    std::wstring problem;
    if (rf::fxsieve::ReadPackageFile(package, &read, &problem) != rf::fxsieve::Status::kInstalled) {
        // The reader's problem becomes the only entry, so the failed comparison prints the reason.
        files[L"<unreadable>"] = std::string(problem.begin(), problem.end());
        return files;
    }
    for (const auto& entry : read.entries)
        files[entry.name] = entry.folder ? "<dir>" : std::string(entry.data.begin(), entry.data.end());
    return files;
}

class UploadPackingTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        // These values reach the stamped description. The tests expect VERSION 9.0.1 from the 9.0
        // given here, so the version is not simply copied.
        SetCallerProductInfo(L"Framewright", L"9.0");
        // Only the path is set, with the trailing backslash that MakeFiles and Snapshot rely on;
        // each test creates the files it needs.
        m_template = m_scratch / L"MyMenu\\";
    }
    void TearDown() override { SetCallerProductInfo(L"", L""); }

    std::unique_ptr<CUploadWizardSheet> MakeSheet(int kind, const std::wstring& folder) {
        auto sheet = std::make_unique<CUploadWizardSheet>(5374, nullptr, nullptr, nullptr, nullptr, nullptr);
        sheet->SetTemplateType(kind);
        sheet->SetTemplateFolder(folder.c_str());
        // The token and the key differ from the old and K0 that the test descriptions contain, so
        // a stamped value can be told from a kept one.
        sheet->GetRecord().token = L"T";
        sheet->GetRecord().templateKey = L"K1";
        return sheet;
    }

    rf::test::ScratchFolder m_scratch;
    std::wstring m_template;
};

// Forty nearly equal lines give the packer something that shrinks well, which the check for a
// deflated entry depends on.
std::string IndexXml() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TEMPLATELIST DESCRIPTION=\"mine\">\r\n";
    for (int i = 0; i < 40; ++i) xml += "  <ITEM index=\"" + std::to_string(i) + "\" file=\"button.png\"/>\r\n";
    return xml + "</TEMPLATELIST>\r\n";
}

TEST_F(UploadPackingTest, PacksTheWorkingCopyInItsOwnFolderAndLeavesTheTemplateAsItWas) {
    const std::string thumb = Png(64, 36);
    ASSERT_FALSE(thumb.empty());
    ASSERT_TRUE(MakeFiles(m_template, {{L"index.xml", IndexXml()}, {L"Thumb.png", thumb}, {L"sub", "<dir>"},
                                       {L"sub\\a.png", thumb}}));
    // Both snapshots are taken before a sheet exists and compared after it is gone, so they cover
    // packing and clean-up alike.
    const Files templateBefore = Snapshot(m_template);
    const Files besideBefore = Snapshot(m_scratch.Path());

    // Declared outside the block because the path is needed after the sheet's destructor has run.
    std::wstring packing;
    {
        auto sheet = MakeSheet(CUploadWizardSheet::kDiscMenu, m_template);
        sheet->PrepareTemplate();
        packing = std::wstring(sheet->GetPackingFolder());
        wchar_t temp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, temp);
        // Compares only as many characters as the temp path has, ignoring case: zero means that
        // the packing folder lies below it.
        ASSERT_EQ(0, _wcsnicmp(temp, packing.c_str(), wcslen(temp))) << packing;
        const std::wstring copy = packing + L"MyMenu_DOWNLOAD\\";
        const std::wstring package = packing + L"MyMenu_DOWNLOAD.qsm";
        const UploadTemplateRecord& record = sheet->GetRecord();
        EXPECT_EQ(copy, std::wstring(sheet->GetWorkingCopy()));
        EXPECT_EQ(package, std::wstring(record.packagePath));
        EXPECT_EQ(copy + L"Thumb.png", std::wstring(record.previewImage));
        EXPECT_EQ(L"Framewright", std::wstring(record.productName));
        ASSERT_EQ(1u, record.pictureList.size()) << "the top level only";
        EXPECT_EQ(copy + L"Thumb.png", std::wstring(record.pictureList[0]));

        const rf::test::ZipDirectory directory = rf::test::ReadZipDirectory(package);
        ASSERT_TRUE(directory.read);
        EXPECT_EQ(0, directory.commentLength);
        std::vector<std::string> names;
        for (const auto& e : directory.entries) {
            names.push_back(e.name);
            // Bit 0 of a zip entry's flags marks it as encrypted.
            EXPECT_EQ(0, e.flags & 0x0001) << e.name << ": no password";
            if (e.name == "./index.xml") {
                EXPECT_EQ(8, e.method) << "compressible data is deflated";
            }
        }
        // The sorted copy checks which entries exist whatever their order; the unsorted list then
        // shows that the folder entry precedes the file in it.
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ((std::vector<std::string>{"./Thumb.png", "./index.xml", "./sub/", "./sub/a.png"}), sorted);
        EXPECT_LT(std::find(names.begin(), names.end(), "./sub/"), std::find(names.begin(), names.end(), "./sub/a.png"));
        EXPECT_EQ(Snapshot(copy), ReadPackage(package)) << "the stamped working copy, whole";
        EXPECT_NE(templateBefore.at(L"index.xml"), ReadAll(copy + L"index.xml")) << "stamped";
        // Has to happen inside the block, because the package and the working copy go with the
        // sheet.
        EXPECT_TRUE(rf::test::KeepForUnzipCheck(package, L"menu.qsm", copy));

        // Leaving the copyright page forward again packs the same again, the list not doubled.
        sheet->PrepareTemplate();
        EXPECT_EQ(1u, sheet->GetRecord().pictureList.size());
        EXPECT_EQ(Snapshot(copy), ReadPackage(package));
    }
    EXPECT_EQ(templateBefore, Snapshot(m_template)) << "the template folder is only read";
    EXPECT_EQ(besideBefore, Snapshot(m_scratch.Path())) << "nothing new beside it";
    EXPECT_FALSE(Exists(packing)) << "the sheet removes what it made";

    // Without the trailing backslash: the same names.
    auto sheet = MakeSheet(CUploadWizardSheet::kDiscMenu, m_scratch / L"MyMenu");
    sheet->PrepareTemplate();
    EXPECT_EQ(std::wstring(sheet->GetPackingFolder()) + L"MyMenu_DOWNLOAD\\", std::wstring(sheet->GetWorkingCopy()));
    EXPECT_EQ(std::wstring(sheet->GetPackingFolder()) + L"MyMenu_DOWNLOAD.qsm", std::wstring(sheet->GetRecord().packagePath));
    EXPECT_TRUE(Exists(std::wstring(sheet->GetRecord().packagePath)));
}

TEST_F(UploadPackingTest, StampsTheDescriptionButNeverWithTheToken) {
    using Map = std::map<std::wstring, std::wstring>;
    // Mixed-case names and a second TEMPLATE put the matching to the test: type is rewritten under
    // its own spelling, and Attributes reads back the first element.
    const std::string titleTemplate =
        "<TEMPLATE_MGR><TEMPLATE_LIST><TEMPLATE type=\"x\" Category=\"c\" PIPTYPE=\"5\" TEMPLATEKEY=\"K0\" "
        "TOKENID=\"old\"/><TEMPLATE TYPE=\"second\"/></TEMPLATE_LIST></TEMPLATE_MGR>";
    const wchar_t* kTitleElement = L"TEMPLATE_MGR/TEMPLATE_LIST/TEMPLATE";
    // A row lists the complete attribute set expected on the element, so an attribute too many
    // fails as surely as one too few. The two files differ over the key: TitleTemplate.xml keeps
    // an existing K0, while index.xml has it replaced by K1. In index.xml a lower-case tokenid is
    // emptied and an empty TOKENID is added beside it. TYPE is rewritten only in TitleTemplate.xml
    // and is not added where it is absent.
    const struct {
        const char* what;
        int kind;
        const wchar_t* token;
        Files files;
        const wchar_t* stamped;
        const wchar_t* element;
        Map expected;
    } rows[] = {
        {"all the attributes, kind 0", 0, L"T", {{L"TitleTemplate.xml", titleTemplate}}, L"TitleTemplate.xml",
         kTitleElement,
         {{L"type", L"DOWNLOADED"}, {L"Category", L""}, {L"PIPTYPE", L"2"}, {L"TEMPLATEKEY", L"K0"},
          {L"TOKENID", L""}, {L"PRODUCTNAME", L"Framewright"}, {L"VERSION", L"9.0.1"}}},
        {"kind 2 leaves PIPTYPE", 2, L"T", {{L"TitleTemplate.xml", titleTemplate}}, L"TitleTemplate.xml", kTitleElement,
         {{L"type", L"DOWNLOADED"}, {L"Category", L""}, {L"PIPTYPE", L"5"}, {L"TEMPLATEKEY", L"K0"},
          {L"TOKENID", L""}, {L"PRODUCTNAME", L"Framewright"}, {L"VERSION", L"9.0.1"}}},
        {"no TYPE, no TEMPLATEKEY", 1, L"T",
         {{L"TitleTemplate.xml", "<TEMPLATE_MGR><TEMPLATE_LIST><TEMPLATE NAME=\"n\"/></TEMPLATE_LIST></TEMPLATE_MGR>"}},
         L"TitleTemplate.xml", kTitleElement,
         {{L"NAME", L"n"}, {L"TEMPLATEKEY", L"K1"}, {L"TOKENID", L""}, {L"PRODUCTNAME", L"Framewright"},
          {L"VERSION", L"9.0.1"}}},
        {"index.xml", 2, L"T",
         {{L"index.xml", "<TEMPLATELIST description=\"mine\" TEMPLATEKEY=\"K0\" tokenid=\"old\" TYPE=\"t\"/>"}},
         L"index.xml", L"TEMPLATELIST",
         {{L"description", L"DOWNLOADED"}, {L"TEMPLATEKEY", L"K1"}, {L"tokenid", L""}, {L"TYPE", L"t"},
          {L"TOKENID", L""}, {L"PRODUCTNAME", L"Framewright"}, {L"VERSION", L"9.0.1"}}},
        {"without a token an old one is emptied, none added", 1, L"",
         {{L"TitleTemplate.xml", "<TEMPLATE_MGR><TEMPLATE_LIST><TEMPLATE TOKENID=\"old\"/></TEMPLATE_LIST></TEMPLATE_MGR>"},
          {L"index.xml", "<TEMPLATELIST/>"}},
         L"TitleTemplate.xml", kTitleElement,
         {{L"TOKENID", L""}, {L"TEMPLATEKEY", L"K1"}, {L"PRODUCTNAME", L"Framewright"}, {L"VERSION", L"9.0.1"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // A new folder for each row, so a description from an earlier row cannot be picked up by a
        // later one.
        rf::test::ScratchFolder place;
        const std::wstring folder = place / L"Tpl\\";
        ASSERT_TRUE(MakeFiles(folder, row.files));
        auto sheet = MakeSheet(row.kind, folder);
        sheet->GetRecord().token = row.token;
        // Set for all rows, so it is the kind that decides: PIPTYPE 5 becomes 2 for kind 0 but
        // stays 5 for kind 2.
        sheet->GetRecord().pipType = L"2";
        sheet->PrepareTemplate();
        const std::wstring copy(sheet->GetWorkingCopy());
        EXPECT_EQ(row.expected, Attributes(copy + row.stamped, row.element));
        // Matters for the last row, which has both descriptions: TitleTemplate.xml is stamped and
        // index.xml must keep its bytes.
        for (const auto& [name, bytes] : row.files)
            if (name != row.stamped) {
                EXPECT_EQ(bytes, ReadAll(copy + name)) << "only one description is stamped";
            }
        const std::string stamped = ReadAll(copy + row.stamped);
        // The quotes are part of the search, since a bare T occurs in the element names.
        EXPECT_EQ(std::string::npos, stamped.find("\"T\"")) << "the token stays out of the package";
        EXPECT_EQ(Snapshot(copy), ReadPackage(std::wstring(sheet->GetRecord().packagePath)));
    }

    // A description that cannot be read stays as it was, and the template is packed all the same.
    const std::string broken = "<TEMPLATE_MGR><TEMPLATE_LIST><TEMPLATE type=\"x\"></TEMPLATE_MGR>";
    // The inner elements are never closed, so the XML parser rejects the file and there is nothing
    // to stamp.
    ASSERT_TRUE(MakeFiles(m_template, {{L"TitleTemplate.xml", broken}}));
    auto sheet = MakeSheet(CUploadWizardSheet::kTitle, m_template);
    sheet->PrepareTemplate();
    EXPECT_EQ(broken, ReadAll(std::wstring(sheet->GetWorkingCopy()) + L"TitleTemplate.xml"));
    EXPECT_EQ((Files{{L"TitleTemplate.xml", broken}}), ReadPackage(std::wstring(sheet->GetRecord().packagePath)));
}

TEST_F(UploadPackingTest, FitsLargeImagesInTheCopyAndListsTopLevelPngs) {
    const std::string big = Png(2400, 1400);
    const std::string small = Png(32, 32);
    ASSERT_FALSE(big.empty());
    // The upper-case extension must still count as a PNG. The text file and the picture in the
    // subfolder must stay off the list.
    ASSERT_TRUE(MakeFiles(m_template, {{L"THUMB.PNG", big}, {L"notes.txt", "n"}, {L"pics", "<dir>"},
                                       {L"pics\\b.png", small}}));
    auto sheet = MakeSheet(CUploadWizardSheet::kTitle, m_template);
    sheet->PrepareTemplate();
    const std::wstring copy(sheet->GetWorkingCopy());
    ASSERT_EQ(1u, sheet->GetRecord().pictureList.size());
    EXPECT_EQ(copy + L"THUMB.PNG", std::wstring(sheet->GetRecord().pictureList[0]));
    // The two checks together accept widths from 1920 to 2399. The lower one also catches the -1
    // that ImageWidth returns for a broken picture, which the upper one would let pass.
    EXPECT_GT(2400, ImageWidth(copy + L"THUMB.PNG")) << "fitted in the copy";
    EXPECT_LE(1920, ImageWidth(copy + L"THUMB.PNG"));
    EXPECT_EQ(big, ReadAll(m_template + L"THUMB.PNG")) << "not in the template";
    EXPECT_EQ(Snapshot(copy), ReadPackage(std::wstring(sheet->GetRecord().packagePath)));
    EXPECT_TRUE(rf::test::KeepForUnzipCheck(std::wstring(sheet->GetRecord().packagePath), L"title.qst", copy));
}

TEST_F(UploadPackingTest, PackInplaceEditFolderNamesThePackageByKindAndReportsWhatItCannotDo) {
    ASSERT_TRUE(MakeFiles(m_template, {{L"index.xml", IndexXml()}}));
    // Kinds 0 and 3 share an extension, and a kind without one of its own, such as 7, falls back
    // to .zip.
    const struct {
        int kind;
        const wchar_t* extension;
    } kinds[] = {{0, L".qsp"}, {1, L".qst"}, {2, L".qsm"}, {3, L".qsp"}, {7, L".zip"}};
    for (const auto& row : kinds) {
        // Built without MakeSheet because the folder is passed to the call; the kind is the only
        // setting this path is given.
        CUploadWizardSheet sheet(5374, nullptr, nullptr, nullptr, nullptr, nullptr);
        sheet.SetTemplateType(row.kind);
        CString package;
        ASSERT_EQ(S_OK, sheet.PackInplaceEditFolder(m_template.c_str(), package)) << row.kind;
        const std::wstring expected = m_scratch / (std::wstring(L"MyMenu") + row.extension);
        EXPECT_EQ(expected, std::wstring(package));
        // The description goes in byte for byte, unlike in PrepareTemplate, which stamps its copy
        // first. The package is deleted after each row because kinds 0 and 3 use the same name,
        // and a leftover could pass for a new one.
        EXPECT_EQ((Files{{L"index.xml", IndexXml()}}), ReadPackage(expected)) << row.kind;
        ::DeleteFileW(expected.c_str());
    }

    // A file is no folder: refused, nothing written.
    const Files before = Snapshot(m_scratch.Path());
    CUploadWizardSheet sheet(5374, nullptr, nullptr, nullptr, nullptr, nullptr);
    sheet.SetTemplateType(CUploadWizardSheet::kTitle);
    CString package = L"untouched";
    // The code is E_INVALIDARG. The cast is needed because the literal is unsigned and HRESULT is
    // signed.
    EXPECT_EQ(static_cast<HRESULT>(0x80070057), sheet.PackInplaceEditFolder((m_template + L"index.xml").c_str(), package));
    EXPECT_EQ(before, Snapshot(m_scratch.Path()));

    // A package that cannot be created: E_FAIL, and PrepareTemplate records its path all the same.
    auto packing = MakeSheet(CUploadWizardSheet::kTitle, m_template);
    // Creating the packing folder ahead makes its path known, so a directory can take the
    // package's name before PrepareTemplate runs. No file can then be created under that name.
    ASSERT_TRUE(packing->CreatePackingFolder());
    const std::wstring blocked = std::wstring(packing->GetPackingFolder()) + L"MyMenu_DOWNLOAD.qst";
    ASSERT_TRUE(::CreateDirectoryW(blocked.c_str(), nullptr));
    packing->PrepareTemplate();
    EXPECT_EQ(blocked, std::wstring(packing->GetRecord().packagePath));
    CString again;
    // The working copy is called MyMenu_DOWNLOAD, so packing it in place leads to the same blocked
    // name. The call returns E_FAIL but still hands back the path it tried.
    EXPECT_EQ(static_cast<HRESULT>(0x80004005), packing->PackInplaceEditFolder(packing->GetWorkingCopy(), again));
    EXPECT_EQ(blocked, std::wstring(again));
    ::RemoveDirectoryW(blocked.c_str());
}

}  // namespace
