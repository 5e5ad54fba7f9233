# Where the app sends data is fixed when it is built. Test builds configure a
# separate build folder with loopback values.
set(NORVANE_STATS_URL "https://api.norvane.app" CACHE STRING "Stats service origin")
set(NORVANE_MOJANG_URL "https://api.mojang.com" CACHE STRING "Profile lookup origin")
set(NORVANE_AVATAR_URL "https://mc-heads.net" CACHE STRING "Face image origin")
set(NORVANE_UPDATE_URL "https://download.norvane.app" CACHE STRING "Update download origin")
set(NORVANE_UPDATE_PUBKEY "" CACHE STRING "Base64 of the minisign public-key file text")
set(NORVANE_SITE_URL "https://norvane.app" CACHE STRING "The maker's web site (no trailing slash)")
set(NORVANE_DISCORD_INVITE "norvane" CACHE STRING "Invite code of the maker's Discord server")
set(NORVANE_DISCORD_SERVER "1180000000000000000" CACHE STRING "Discord server number")
set(NORVANE_DISCORD_GENERAL "1180000000000000001" CACHE STRING "General channel number")
set(NORVANE_DISCORD_BUGS "1180000000000000002" CACHE STRING "Bug-report channel number")
set(NORVANE_DISCORD_SUGGESTIONS "1180000000000000003" CACHE STRING "Suggestions channel number")
set(NORVANE_DISCORD_REPORTS "1180000000000000004" CACHE STRING "Reports channel number")
set(NORVANE_DISCORD_SHORT_HOST "discord.gg" CACHE STRING "Discord's short-invite host")
set(NORVANE_DISCORD_WEB_HOST "discord.com" CACHE STRING "Discord's web host")
# How the desktop finds the app: the menu entry's id and the window class docks group by.
set(NORVANE_APP_ID "app.norvane.Norvane")
set(NORVANE_WM_CLASS "norvane")
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_config.h.in
               ${CMAKE_BINARY_DIR}/generated/norvane/build_config.h @ONLY)
