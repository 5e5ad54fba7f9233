# Runs at the start of an install: notes which of the install's folders do not exist yet (or
# were created by the previous install into the same place), for uninstall to remove.
# In: NORVANE_FOLDERS ("|"-separated, relative to the prefix), NORVANE_FOLDER_RECORD.
string(REPLACE "|" ";" folders "${NORVANE_FOLDERS}")
set(before)
if(EXISTS "${NORVANE_FOLDER_RECORD}")
  file(STRINGS "${NORVANE_FOLDER_RECORD}" before)
endif()
set(record "")
foreach(folder IN LISTS folders)
  set(full "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  if(folder)
    string(APPEND full "/${folder}")
  endif()
  if(NOT EXISTS "${full}" OR full IN_LIST before)
    string(APPEND record "${full}\n")
  endif()
endforeach()
file(WRITE "${NORVANE_FOLDER_RECORD}" "${record}")
