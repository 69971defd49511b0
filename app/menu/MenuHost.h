#pragma once

namespace menu {

// What the tray menu asks of the main window.
class MenuHost
{
public:
    virtual ~MenuHost() = default;
    // The same steps as the toolbar's create command: the wizard, then the new reminder filed,
    // shown in the tree and saved.
    virtual void createReminder() = 0;
    // The information window first while "ShowInfo" is not "False", then the main window.
    virtual void viewReminders() = 0;
    // Asks for calendar files and imports them into the reminders, then tells how it went.
    virtual void importReminders() = 0;
    // Asks for a calendar file and writes all the reminders to it, then tells how it went.
    virtual void exportReminders() = 0;
    // Removes the tray icon, empties "ReminderHwnd" and ends the program.
    virtual void exitSequence() = 0;
    // True from the moment the exit sequence begins, however it was called (the close command, a
    // log-out, a request to stop). The menu then starts nothing more.
    virtual bool hasExited() const = 0;
};

} // namespace menu
