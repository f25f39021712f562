// The packing step of the upload wizard: CUploadWizardSheet::PrepareTemplate and its helpers.
#include "community/UploadWizardPacking.h"

#include "community/UploadWizardSheet.h"
#include "core/CallerInfo.h"
#include "core/DebugTrace.h"
#include "core/FileFilters.h"
#include "core/FolderTree.h"
#include "core/Paths.h"
#include "core/WorkerThread.h"
#include "core/XmlHelpers.h"
#include "platform/base/Com.h"
#include "platform/base/Unique.h"
#include "platform/zip/ZipWriter.h"
#include "skin/BitmapUtils.h"

#include <shlwapi.h>

#include <string>

namespace {

constexpr wchar_t kWorkingCopySuffix[] = L"_DOWNLOAD";
constexpr wchar_t kDownloaded[] = L"DOWNLOADED";

// Strips a whole run of backslashes, so "D:\Snow\\" gives "D:\Snow". PathFindFileNameW would
// otherwise keep the backslash in the name, and the package extension would land behind it.
CString WithoutTrailingBackslash(CString path) {
    while (path.GetLength() > 0 && path[path.GetLength() - 1] == L'\\') path = path.Left(path.GetLength() - 1);
    return path;
}

BOOL SetAttributeText(IXMLDOMDocument* doc, IXMLDOMNode* element, LPCWSTR name, LPCWSTR text) {
    VARIANT value;
    MakeBstrVariant(&value, text);
    const HRESULT hr = SetXmlAttribute(doc, element, name, value);
    ::VariantClear(&value);
    return SUCCEEDED(hr);
}

void SetNodeText(IXMLDOMNode* node, LPCWSTR text) {
    VARIANT value;
    MakeBstrVariant(&value, text);
    node->put_nodeValue(value);
    ::VariantClear(&value);
}

// Calls visit(path, entry) for every entry of folder (with its backslash) but "." and "..", in
// the file system's order.
template <class Visit>
void ForEachEntry(const CString& folder, Visit visit) {
    WIN32_FIND_DATAW found;
    rf::UniqueFind find(::FindFirstFileW(folder + L"*", &found));
    // A folder that is missing or cannot be listed counts as empty: visit is not called and the
    // caller gets no error.
    if (!find) return;
    do {
        // Without this test AddFilesInFolderToZip would walk into "." again and again.
        if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0) continue;
        visit(folder + found.cFileName, found);
    } while (::FindNextFileW(find.get(), &found));
}

std::string ReadWholeFile(LPCWSTR path) {
    std::string bytes;
    rf::UniqueHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return bytes;
    char piece[65536];
    DWORD read = 0;
    while (::ReadFile(file.get(), piece, sizeof(piece), &read, nullptr) && read > 0) bytes.append(piece, read);
    return bytes;
}

void WriteWholeFile(LPCWSTR path, const std::string& bytes) {
    rf::UniqueHandle file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    if (file && !bytes.empty()) ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The packing worker's parameter: the UI thread keeps both until the worker has ended.
struct PackingJob {
    rf::ZipWriter* archive;
    CString folder;
};

UINT __cdecl PackingThreadProc(LPVOID param) {
    auto* job = static_cast<PackingJob*>(param);
    // The folder is its own base, so a file directly in it is named "./Thumb.png". The exit code
    // carries no result; a file left out is just traced.
    AddFilesInFolderToZip(job->archive, job->folder, job->folder);
    return 0;
}

}  // namespace

// Works in two passes: attributes the element already has are rewritten in place, then the missing
// or per-upload ones are set by name. The file is saved over itself, so path must be the working
// copy, not the user's template.
BOOL StampTemplateDescription(LPCWSTR path, BOOL titleTemplate, const TemplateStamp& stamp) {
    // Declared first so that it is destroyed last: the documents and nodes below must be released
    // before COM is closed for the thread.
    rf::ScopedCoInit com;
    rf::ComPtr<IXMLDOMDocument> doc;
    if (FAILED(CreateXmlDocument(doc.put())) || !doc) return FALSE;
    rf::UniqueBstr file(::SysAllocString(path));
    if (!file || LoadXmlFile(doc.get(), file.get()) != S_OK) return FALSE;
    rf::UniqueBstr query(::SysAllocString(titleTemplate ? L"TEMPLATE_MGR/TEMPLATE_LIST/TEMPLATE" : L"TEMPLATELIST"));
    rf::ComPtr<IXMLDOMNode> element;
    // Compared with S_OK, since selectSingleNode answers S_FALSE, a success code, when nothing
    // matches the query.
    if (!query || doc->selectSingleNode(query.get(), element.put()) != S_OK || !element) return FALSE;
    rf::ComPtr<IXMLDOMNamedNodeMap> attributes;
    if (FAILED(element->get_attributes(attributes.put())) || !attributes) return FALSE;

    // The attributes the element has, in document order, their names without regard to case.
    BOOL hasTemplateKey = FALSE;
    long count = 0;
    attributes->get_length(&count);
    for (long i = 0; i < count; ++i) {
        rf::ComPtr<IXMLDOMNode> attribute;
        if (attributes->get_item(i, attribute.put()) != S_OK || !attribute) continue;
        rf::UniqueBstr name;
        if (FAILED(attribute->get_nodeName(name.put())) || !name) continue;
        // Whoever's token an earlier upload left in the file does not go out again either.
        if (_wcsicmp(name.get(), L"TOKENID") == 0) {
            SetNodeText(attribute.get(), L"");
        } else if (!titleTemplate) {
            // In "index.xml" the description is the one attribute marked as downloaded; TYPE,
            // CATEGORY and PIPTYPE keep what they hold there.
            if (_wcsicmp(name.get(), L"DESCRIPTION") == 0) SetNodeText(attribute.get(), kDownloaded);
        } else if (_wcsicmp(name.get(), L"TYPE") == 0) {
            SetNodeText(attribute.get(), kDownloaded);
        } else if (_wcsicmp(name.get(), L"CATEGORY") == 0) {
            SetNodeText(attribute.get(), L"");
        } else if (_wcsicmp(name.get(), L"PIPTYPE") == 0) {
            if (stamp.templateKind == CUploadWizardSheet::kPictureInPicture) SetNodeText(attribute.get(), stamp.pipType);
        } else if (_wcsicmp(name.get(), L"TEMPLATEKEY") == 0) {
            hasTemplateKey = TRUE;
        }
    }
    if (stamp.signedIn) SetAttributeText(doc.get(), element.get(), L"TOKENID", L"");
    // "index.xml" takes the record's key even over one it has; a title description that already
    // has a TEMPLATEKEY keeps its own. An empty key is not written in either case, nor are an
    // empty product name or version below.
    if ((!titleTemplate || !hasTemplateKey) && !stamp.templateKey.IsEmpty())
        SetAttributeText(doc.get(), element.get(), L"TEMPLATEKEY", stamp.templateKey);
    if (!stamp.productName.IsEmpty()) SetAttributeText(doc.get(), element.get(), L"PRODUCTNAME", stamp.productName);
    if (!stamp.version.IsEmpty()) SetAttributeText(doc.get(), element.get(), L"VERSION", stamp.version);

    // What was copied, to put back when the saved file does not read again (Wine's MSXML saves a
    // UTF-16 document in a form it cannot load): a description nobody can read is worse than an
    // unstamped one.
    const std::string copied = ReadWholeFile(path);
    VARIANT target;
    MakeBstrVariant(&target, path);
    const HRESULT saved = doc->save(target);
    ::VariantClear(&target);
    // A second document is loaded from disk, as doc in memory says nothing about whether the saved
    // bytes can be parsed.
    rf::ComPtr<IXMLDOMDocument> check;
    if (SUCCEEDED(saved) && SUCCEEDED(CreateXmlDocument(check.put())) && check &&
        LoadXmlFile(check.get(), file.get()) == S_OK)
        return TRUE;
    WriteWholeFile(path, copied);
    return FALSE;
}

LPCWSTR GetPackageExtension(int templateKind) {
    switch (templateKind) {
        case CUploadWizardSheet::kPictureInPicture:
        case CUploadWizardSheet::kParticle:
            return L".qsp";
        case CUploadWizardSheet::kTitle:
            return L".qst";
        case CUploadWizardSheet::kDiscMenu:
            return L".qsm";
        default:
            return L".zip";
    }
}

void AddFilesInFolderToZip(rf::ZipWriter* archive, CString folder, CString baseFolder) {
    if (!archive) return;
    // The base ends with a backslash, so its length cuts the path exactly where the relative part
    // starts. With base "C:\T\Snow_DOWNLOAD\" the path "C:\T\Snow_DOWNLOAD\img\a.png" leaves
    // "img\a.png" and is stored as "./img/a.png".
    const CString base = AddBackslash(baseFolder);
    ForEachEntry(AddBackslash(folder), [&](const CString& path, const WIN32_FIND_DATAW& found) {
        const BOOL isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return;
        // The relative path from the base taken as a folder: what lies below it, after ".\".
        CString name = L"./" + path.Mid(base.GetLength());
        name.Replace(L'\\', L'/');
        if (isFolder) {
            archive->AddFolder(name, &found.ftLastWriteTime);
            // The base is handed on unchanged; with path in its place the entries inside would
            // lose their folder part.
            AddFilesInFolderToZip(archive, path, baseFolder);
        } else if (FAILED(archive->AddFile(name, path))) {
            DebugTraceW(L"AddFilesInFolderToZip: %s left out", static_cast<LPCWSTR>(path));
        }
    });
}

// Fills the record for the upload: picture list, product name, package and preview paths. The
// order matters: copy, stamp the copy, fit the images, then zip, so that the package is made from
// the stamped and fitted files and the stamping does not touch the user's template.
void CUploadWizardSheet::PrepareTemplate() {
    if (m_strTemplateFolder.IsEmpty()) return;
    // Not beside the user's template: in a fresh folder of this run's own, whose content the
    // destructor may remove.
    if (!CreatePackingFolder()) {
        DebugTraceW(L"PrepareTemplate: no packing folder");
        return;
    }
    CString name = ::PathFindFileNameW(WithoutTrailingBackslash(m_strTemplateFolder));
    // A template in a drive root, "D:\", leaves "D:", which cannot be a folder name.
    if (name.IsEmpty() || name.Find(L':') >= 0) name = L"Template";
    const CString workingCopy = m_strPackingFolder + name + kWorkingCopySuffix + L"\\";
    // Leaving the copyright page forward again packs again: from a clean copy, with a new list.
    if (IsExistingFolder(workingCopy)) DeleteDirectoryTree(workingCopy);
    // CollectPngFiles appends, so a second packing would otherwise list the same pictures twice.
    m_pRecord->pictureList.clear();
    // Set before the copying starts, so RemovePackingOutput finds the folder even when the copy
    // breaks off.
    m_strWorkingCopy = workingCopy;

    CopyFolder(m_strTemplateFolder, workingCopy);
    TemplateStamp stamp;
    stamp.templateKind = m_nTemplateType;
    stamp.signedIn = !m_pRecord->token.IsEmpty();
    stamp.pipType = m_pRecord->pipType;
    stamp.templateKey = m_pRecord->templateKey;
    stamp.productName = GetCallerProductName();
    GetModuleVersion(stamp.version);
    // One description is stamped: in a folder with both files "index.xml" goes out as it was
    // copied.
    if (IsExistingFile(workingCopy + kTitleTemplateFile))
        StampTemplateDescription(workingCopy + kTitleTemplateFile, TRUE, stamp);
    else if (IsExistingFile(workingCopy + kTemplateIndexFile))
        StampTemplateDescription(workingCopy + kTemplateIndexFile, FALSE, stamp);

    m_pRecord->productName = GetCallerProductName();
    CollectPngFiles(workingCopy);
    CString package;
    PackInplaceEditFolder(workingCopy, package);
    m_pRecord->packagePath = package;
    m_pRecord->previewImage = workingCopy + L"Thumb.png";
}

// Looks at the folder's own entries, not into subfolders. Images of other formats go through
// FitImageTo1080 too but are not listed.
void CUploadWizardSheet::CollectPngFiles(CString folder) {
    ForEachEntry(AddBackslash(folder), [this](const CString& path, const WIN32_FIND_DATAW& found) {
        const CString extension = ::PathFindExtensionW(found.cFileName);
        if (IsImageFileExtension(path)) FitImageTo1080(path, extension);
        // The extension is compared without case, so "A.PNG" counts, and a folder named "a.png" is
        // kept out by the file test.
        if (extension.CompareNoCase(L".png") == 0 && IsExistingFile(path)) m_pRecord->pictureList.push_back(path);
    });
}

HRESULT CUploadWizardSheet::PackInplaceEditFolder(CString folder, CString& packagePath) {
    if (!IsExistingFolder(folder)) return E_INVALIDARG;
    // The package lies beside the folder, not in it; inside, the walk would come upon the archive
    // it is writing.
    packagePath = WithoutTrailingBackslash(folder) + GetPackageExtension(m_nTemplateType);
    DebugTraceW(L"Create Zip");
    rf::ZipWriter archive;
    if (FAILED(archive.Create(packagePath))) return E_FAIL;
    DebugTraceW(L"AddFilesInFolderToZip");
    // The job and the writer live on this stack, which holds because the function waits for the
    // worker below before it returns.
    PackingJob job{&archive, folder};
    CWinThread* worker = BeginWorkerThread(&PackingThreadProc, &job, CREATE_SUSPENDED, THREAD_PRIORITY_NORMAL);
    if (!worker) return E_FAIL;   // the unclosed archive is deleted with the writer
    // The window stays responsive meanwhile; the wait deletes the thread object.
    WaitForThreadEnd(worker, nullptr, TRUE, FALSE);
    // Closed after the worker has ended, since until then it still adds entries.
    return SUCCEEDED(archive.Close()) ? S_OK : E_FAIL;
}
