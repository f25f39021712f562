#include "community/MenuRoom.h"

#include "community/QSPanel.h"

namespace {

// The page gives rectangles in its own client coordinates, where the host window sits; the room
// lies in the host and fills it, so it is laid out at the host's origin.
RECT InHost(const RECT& rect) { return {0, 0, rect.right - rect.left, rect.bottom - rect.top}; }

class CPanelMenuRoom final : public CMenuRoom {
public:
    explicit CPanelMenuRoom(const MenuRoomArgs& args) {
        const RECT rect = InHost(args.rect);
        m_room = std::make_unique<CQSPanel>(args.parentLayout, args.layoutPath, args.skinFolder, args.resourceHeader,
                                            args.host, args.id, args.listId, &rect, args.cinebay);
    }

    CWnd* GetWindow() override { return m_room->GetSafeHwnd() ? m_room.get() : nullptr; }
    void SetLayoutRect(const RECT& rect) override { m_room->SetLayoutRect(InHost(rect)); }
    void SetPageKind(int signedIn, const CString& accountText) override { m_room->SetPageKind(signedIn, accountText); }
    void OnVisibleChange() override { m_room->OnVisibleChange(); }

private:
    std::unique_ptr<CQSPanel> m_room;
};

}  // namespace

std::unique_ptr<CMenuRoom> CreateMenuRoom(const MenuRoomArgs& args) {
    auto room = std::make_unique<CPanelMenuRoom>(args);
    if (!room->GetWindow()) return nullptr;
    return room;
}
