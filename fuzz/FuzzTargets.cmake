# The fuzz targets: one reader of outside input each. Shared by the libFuzzer build (fuzz/) and by
# the replay test of the regular test build (tests/fuzz/), which runs every seed and every input
# kept in regressions/ through the same entry point.
#
# To add a reader: write targets/<name>.cpp with LLVMFuzzerTestOneInput, put a few seeds in
# seeds/<name>/, and add one line below:
#   keldro_fuzz_target(<name> [SOURCES <sources from the top folder>] LIBS <libraries it reads with>)
# Inputs that once found a fault go to regressions/<name>/ and are replayed for ever.
#
# The including file defines keldro_fuzz_target(name LIBS ...) before including this one.

keldro_fuzz_target(reminders_file LIBS keldro_store)
keldro_fuzz_target(identities_file LIBS keldro_store)
# The snoozes file's reader alone; the rest of the snooze library brings the firing.
keldro_fuzz_target(snoozes_file SOURCES app/snooze/SnoozeFile.cpp LIBS keldro_store)
keldro_fuzz_target(settings_store LIBS keldro_settings)
keldro_fuzz_target(notify_list LIBS keldro_store)
keldro_fuzz_target(due_time LIBS keldro_scheduler)
keldro_fuzz_target(wsdl LIBS keldro_remote pugixml::pugixml)
keldro_fuzz_target(soap_answer LIBS keldro_remote pugixml::pugixml)
keldro_fuzz_target(cell_services LIBS keldro_remote)
# The wizard's library brings the whole user interface; the reader alone is enough here.
keldro_fuzz_target(wizard_time SOURCES app/wizard/AlarmTimeText.cpp LIBS keldro_store)
keldro_fuzz_target(update_feed SOURCES app/menu/FeedDocument.cpp LIBS keldro_remote pugixml::pugixml)
keldro_fuzz_target(calendar_import LIBS keldro_calendar)
