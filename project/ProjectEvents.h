// ProjectEvents: the one way the model reports upwards. DataManager and Cinebay never reach a
// window of the pages or the panel manager; they report start-up stages, hand module messages to
// the router and ask for a message box through this interface. The main panel implements it;
// tests hand a recording double. UI thread only.
#pragma once

#include <windows.h>

class ProjectEvents {
public:
    // A start-up stage begins, moves on (fraction 0 to 1 of the stage) and ends. Outside the
    // start-up, or for a stage the receiver does not know, nothing happens, so the model reports
    // unconditionally.
    virtual void BeginStage(LPCWSTR stage) = 0;
    virtual void ReportStage(LPCWSTR stage, double fraction) = 0;
    virtual void EndStage(LPCWSTR stage) = 0;

    // A module message to the page or pages that own its number, by the router's rules; result
    // (may be null) is written only where the routing rule says so.
    virtual void SendModuleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
    virtual void PostModuleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // A message box of the MB_ type with text and caption, owned by the application's main window;
    // the button that ended it.
    virtual int ShowMessage(LPCWSTR text, LPCWSTR caption, UINT type) = 0;

    // Events that go nowhere: the model built without a receiver (no main panel) uses these. Its
    // message boxes are answered IDOK without showing.
    static ProjectEvents& None();

protected:
    ~ProjectEvents() = default;
};
