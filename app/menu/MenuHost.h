#pragma once

namespace menu {

// What the tray menu asks of the main window.
class MenuHost
{
public:
    virtual ~MenuHost() = default;
    // The information window first while "ShowInfo" is not "False", then the main window.
    virtual void viewReminders() = 0;
    // Runs the reminder wizard and files the new reminder, as the toolbar's create command does.
    virtual void createReminder() = 0;
    // Removes the tray icon, empties "ReminderHwnd" and ends the program.
    virtual void exitSequence() = 0;
};

} // namespace menu
