// The page-wide text table and language choice. Loaded by the main window and
// the overlay window alike; texts are plain text and are only ever written
// into the page as text, never as markup.
(function () {
  'use strict';

  // Menu order of the language list in Settings.
  const LANGUAGES = Object.freeze([
    Object.freeze({ code: 'en', name: 'English' }),
    Object.freeze({ code: 'fr', name: 'Français' }),
    Object.freeze({ code: 'es', name: 'Español' }),
    Object.freeze({ code: 'de', name: 'Deutsch' }),
    Object.freeze({ code: 'pt', name: 'Português' }),
    Object.freeze({ code: 'ko', name: '한국어' }),
    Object.freeze({ code: 'ja', name: '日本語' }),
    Object.freeze({ code: 'zh', name: '中文' }),
  ]);

  const STORE_KEY = 'norvane.lang';
  const FALLBACK = 'en';

  const TEXTS = Object.create(null);

  TEXTS.en = {
    // Frame
    navHome: "Home",
    navPlay: "Setup",
    navTags: "Cheater tags",
    navLive: "Live lobby",
    navGames: "Games",
    navCommands: "Commands",
    navLook: "Look",
    navSettings: "Settings",
    accountNone: "Not set",
    accountSub: "Your Minecraft account",
    accountWeb: "Your page on the Norvane website: stats, games and videos",
    close: "Close",
    error: "Error:",
    checking: "Checking",

    // Home page and update state
    homeReady: "Ready to play",
    homeSetUp: "Let's set Norvane up",
    lede: "Bed Wars stats in your tab. Hypixel and Ranked Bed Wars, Minecraft 1.8.9.",
    tileTags: "Cheater tags",
    tileNotInstalled: "Not on this PC.",
    tileLunarOn: "Norvane loads with 1.8.9.",
    tileForgeOn: "The mod is in your mods folder.",
    tileSetUp: "Click to set it up.",
    tileTagsOn: "Urchin tags show in your tab.",
    tileTagsAdd: "Add your free Urchin key.",
    profileTitle: "Your profile",
    profileText: "Type your name once: your Hypixel and Ranked Bed Wars stats show here.",
    profileChange: "Change",
    profileName: "Your Minecraft name",
    profileShow: "Show",
    profileLoading: "Looking it up...",
    profileBad: "That is not a Minecraft name.",
    profileHint: "Your stats, from Norvane's server.",
    profileNoAccount: "No Minecraft account is named {name}.",
    profileError: "Stats are unavailable right now. Try again in a minute.",
    profileNoHypixel: "{name} has no Hypixel Bed Wars stats.",
    profileNoRanked: "{name} has no Ranked Bed Wars profile.",
    profileStar: "Star",
    profileFinals: "Final kills",
    profileGames: "Games",
    profileLosses: "Losses",
    profileWins: "Wins",
    profileStreak: "Winstreak",
    profileRank: "Rank",
    profilePos: "Position",
    profileRankedWins: "Ranked wins",
    updatesTitle: "Norvane",
    autoUpdateShort: "Updates install by themselves. Nothing to download.",
    manualUpdate: "You choose when to install updates.",
    checkNow: "Check for updates",
    checkingUpdates: "Looking for a new version...",
    updateFound: "Updating",
    upToDate: "You have the latest version (v{v}).",
    latest: "Up to date",
    offline: "Could not reach the update server. Norvane tries again later.",
    noConnection: "Offline",
    updating: "Installing Norvane {v}. The app restarts in a moment.",
    updateWaiting: "Version {v} is ready to install.",
    installUpdate: "Install {v}",

    // Setup page
    setUp: "Set up a client",
    setUpLede: "Norvane works with Lunar Client, OneClient and Forge 1.8.9. Pick the one you play on.",
    notFound: "Not found",
    enabled: "Enabled",
    ready: "Ready",
    installed: "Installed",
    lunarOpen: "Lunar is open",
    forgeNotFound: "Forge not found",
    lunarMissing: "Install Lunar Client, open it once, then come back here.",
    lunarOn: "Norvane loads when you play 1.8.9 in Lunar. Press Right Ctrl in game for the settings.",
    lunarReady: "Adds Norvane to Lunar's JVM arguments. Lunar's settings are backed up first.",
    lunarClose: "Quit the Lunar launcher (tray icon > Quit) so Norvane can change its settings.",
    lunarEnable: "Enable in Lunar",
    lunarRemove: "Remove from Lunar",
    lunarAdded: "Norvane was added to Lunar. Start Lunar and play 1.8.9.",
    lunarRemoved: "Norvane was removed from Lunar.",
    oneclientMissing: "Install OneClient, open it once, then come back here.",
    oneclientNo189: "Create a 1.8.9 instance in OneClient, then come back here.",
    oneclientOn: "Norvane loads when you play 1.8.9 in OneClient. Press Right Ctrl in game for the settings.",
    oneclientReady: "Adds Norvane to your OneClient 1.8.9 instances. OneClient's settings are backed up first.",
    oneclientEnable: "Enable in OneClient",
    oneclientRemove: "Remove from OneClient",
    oneclientAdded: "Norvane was added to OneClient. Start your 1.8.9 instance.",
    oneclientRemoved: "Norvane was removed from OneClient.",
    oneclientOpen: "OneClient is open",
    oneclientClose: "Quit OneClient (tray icon > Quit) so Norvane can change its settings.",
    forgeMissing: "Install Forge 1.8.9 (11.15.1.2318) for the Minecraft launcher, then come back here.",
    forgeReady: "Copies the Norvane mod into the mods folder of the game folder you choose.",
    gameFolder: "Game folder",
    installedTag: "(installed)",
    otherMods: "This folder has {n} other mod(s). Mods for other Minecraft versions crash Forge 1.8.9: use a separate game folder for 1.8.9.",
    install: "Install the mod",
    forgeDone: "Mod installed. Start the Forge 1.8.9 profile.",
    closeAskTitle: "{name} is open",
    closeAskText: "Norvane needs {name} closed to set itself up. Close it for you now? Save what you are doing first: the game will quit.",
    closeAskYes: "Close it for me",
    closeAskNo: "Cancel",
    closing: "Closing {name}…",
    checkTitle: "Test my setup",
    checkText: "Checks everything Norvane needs on this PC and tells you what to fix.",
    checkRun: "Test",
    checkRunning: "Testing...",
    checkAllGood: "Everything looks good.",
    checkSomeBad: "{n} thing(s) to fix: see the list.",
    checkFix: "Fix",
    checkFixDone: "Fixed. Restart your game to use it.",
    checkFixBusy: "Close Minecraft first, then click Fix.",
    agoMinutes: "{n} min ago",
    agoHours: "{n} h ago",
    agoDays: "{n} days ago",

    // Setup test lines
    lunarInstalledYes: "Lunar Client is installed.",
    lunarInstalledNo: "Lunar Client was not found. Install it and open it once.",
    lunarEnabledYes: "Norvane is in Lunar's JVM arguments.",
    lunarEnabledNo: "Norvane is not in Lunar's JVM arguments: quit Lunar, then click Enable in Lunar above.",
    agentFileYes: "The Norvane file for Lunar is in place.",
    agentFileNo: "The Norvane file for Lunar is missing: click Enable in Lunar again.",
    agentCurrentYes: "Lunar's Norvane file is the app's latest.",
    agentCurrentNo: "Lunar's Norvane file is out of date: click Fix.",
    lunarRanYes: "Norvane last started in Lunar {ago} (version {v}).",
    lunarRanNo: "Norvane has not started in Lunar yet: launch 1.8.9 in Lunar, then test again.",
    lunarLoadedYes: "Your last Lunar game ran this exact Norvane.",
    lunarLoadedNo: "Your last Lunar game ran an older Norvane: restart Lunar.",
    lunarForgeCurrentYes: "Norvane in Lunar's Forge mode is the latest.",
    lunarForgeCurrentNo: "Norvane in Lunar's Forge mode is out of date: click Fix.",
    oneclientEnabledYes: "OneClient loads Norvane.",
    oneclientEnabledNo: "OneClient does not load Norvane yet: turn it on in Clients.",
    oneclientRanYes: "Norvane last started in OneClient {ago} (version {v}).",
    oneclientRanNo: "Norvane has not started in OneClient yet: play 1.8.9 there, then test again.",
    oneclientLoadedYes: "Your last OneClient game ran this exact Norvane.",
    oneclientLoadedNo: "Your last OneClient game ran an older Norvane: restart OneClient.",
    forgeInstalledYes: "Forge 1.8.9 is installed.",
    forgeInstalledNo: "Forge 1.8.9 was not found: install 11.15.1.2318 for the Minecraft launcher.",
    forgeModYes: "The Norvane mod is in a mods folder.",
    forgeModNo: "The Norvane mod is in no mods folder: click Install the mod above.",
    forgeCurrentYes: "Norvane's Forge mod is the latest.",
    forgeCurrentNo: "Norvane's Forge mod is out of date: click Fix.",
    forgeRanYes: "Norvane last started with Forge {ago} (version {v}).",
    forgeRanNo: "Norvane has not started with Forge yet: play the Forge 1.8.9 profile, then test again.",
    forgeLoadedYes: "Your last Forge game ran this exact Norvane.",
    forgeLoadedNo: "Your last Forge game ran an older Norvane: restart the game.",
    serverYes: "Norvane's stats server answers.",
    serverNo: "Norvane's stats server did not answer: check your internet, or try again in a minute.",

    // Live lobby and Games
    liveWaiting: "Join a game: the lobby you see in Minecraft shows here, for a second screen.",
    livePlayers: "players",
    livePlayer: "Player",
    liveBed: "Bed",
    liveTag: "Tag",
    gamesLede: "Your last games on this computer, each with its tab exactly as it was in game. Nothing here leaves your PC.",
    gamesAll: "All",
    gamesRanked: "Ranked",
    gamesHypixel: "Hypixel",
    gamesEmpty: "No games yet: finish a game with Norvane and it shows here.",
    gamesWin: "W",
    gamesLoss: "L",
    gamesRole: "Role {n}",
    gamesMoments: "Key moments",
    gamesBookmarks: "Bookmarks",
    gamesReplay: "Replay command",
    gamesCopy: "Copy",
    gamesCopied: "Copied: paste it in Minecraft's chat.",

    // Settings page and crash report
    settingsGeneral: "General",
    language: "Language",
    animations: "Animations",
    animationsText: "The opening animation and the motion in this app.",
    channel: "Updates",
    stable: "Stable",
    beta: "Beta (may have bugs)",
    autoUpdateToggle: "Automatic updates",
    autoUpdate: "Norvane updates itself.",
    updatedLunar: "Norvane was updated in Lunar Client.",
    updatedForge: "Norvane was updated in your Forge mods.",
    rolledBackLunar: "The new version crashed at game start, so Lunar Client is back on the previous one.",
    rolledBackForge: "The new version crashed at game start, so Forge is back on the previous one.",
    backupTitle: "Back up your settings",
    backupNow: "Back up now",
    backupText: "Saves your Norvane settings in one file, to keep or copy to another PC. Close Minecraft before you restore one. Your Urchin key is not included.",
    backupFolder: "Open the backup folder",
    backupRestore: "Restore",
    backupDone: "Settings backed up.",
    backupRestored: "Settings restored. Start the game to use them.",
    navAbout: "About",
    aboutApp: "App",
    aboutOverlay: "Overlay",
    aboutText: "A free stats overlay for Hypixel and Ranked Bed Wars. Lunar Client and Forge 1.8.9.",
    reportBug: "Report a bug",
    suggestIdea: "Suggest an idea",
    debugCopy: "Copy debug info",
    debugCopied: "Debug info copied. Paste it when you ask for help.",
    whatsNew: "What's new",
    website: "Website",
    madeBy: "Made by the Norvane team.",
    footer: "Not affiliated with Mojang, Microsoft, Hypixel, Lunar Client or Badlion.",
    rights: "© Norvane. All rights reserved.",
    crashTitle: "Norvane closed unexpectedly",
    crashText: "Sorry about that. Send us a short report so we can fix it? It contains the app version, the error and where it happened, nothing personal.",
    crashDetails: "What the report contains",
    crashSend: "Send the report",
    crashSkip: "Don't send",
    crashSent: "Report sent. Thank you!",
    crashFailed: "The report could not be sent. Norvane will ask again next time.",

    // Cheater tags, Look and Commands
    tagsTitle: "Cheater tags",
    tagsLede: "See who is a known cheater, right in your tab.",
    urchinStep1: "Join Urchin's Discord server:",
    urchinDiscord: "open Urchin's Discord",
    urchinStep2: "Type /dashboard in any channel there. Urchin shows your personal key: copy it.",
    urchinStep3: "Paste it below and click Save. Norvane picks it up in your next game.",
    urchinField: "Your Urchin key",
    save: "Save",
    remove: "Remove",
    change: "Change",
    cancel: "Cancel",
    keyPrivacy: "Your key stays on this PC and is sent only to Urchin, never to Norvane.",
    keyNone: "No key",
    keyUnchecked: "Saved, checked in your next game",
    keyOk: "Works",
    keyRefused: "Refused by Urchin",
    keySaved: "Key saved.",
    keyRemoved: "Key removed.",
    keyInvalid: "That does not look like a key (letters, digits, - and _ only).",
    keyEmpty: "Paste your key in the field first.",
    keySavedLabel: "Key saved:",
    verifiedTitle: "Norvane verified cheaters",
    verifiedText: "Players reported on our Discord with a Hypixel replay and checked by staff get a CHEATER tag in everyone's tab. Nothing to set up.",
    reportOnDiscord: "Report a cheater",
    colourTitle: "Look",
    colourText: "Changes this app, the logo and the in-game menus. Pick it here or in game (Right Ctrl > Look).",
    colourHeading: "Accent colour",
    colourSaved: "Colour saved. The game picks it up within a second.",
    accentAQUA: "Aqua",
    accentBLUE: "Blue",
    accentPURPLE: "Purple",
    accentPINK: "Pink",
    accentRED: "Red",
    accentORANGE: "Orange",
    accentGOLD: "Gold",
    accentGREEN: "Green",
    accentMINT: "Mint",
    accentWHITE: "White",
    accentCUSTOM: "Custom colour",
    commandsTitle: "Useful commands",
    inGame: "In game",
    tipTab: "Join a Bed Wars game and hold Tab to see everyone's stats.",
    keyMenu: "Right Ctrl",
    tipMenu: "Opens the Norvane settings: columns, presets, alerts and look.",
    tipCommand: "Stats of anyone, your own tags, updates: type /norvane for the list.",
    tipNick: "Nicked players are marked, never revealed.",
    cmdGroupCommands: "Commands",
    commandsLede: "Click to copy, then paste in Minecraft (Ctrl+V).",
    cmdMenu: "Settings",
    cmdSc: "Player stats",
    cmdTag: "Tag sniper or friend",
    cmdUntag: "Remove a tag",
    cmdTags: "Your tags",
    cmdNew: "What's new",
    cmdTour: "Settings tour",
    cmdUpdate: "Update Norvane",
    cmdDiscord: "Norvane's Discord",
    copied: "Copied: {cmd}",

    // What's new dialog
    whatsNewTitle: "What's new in {v}",
    whatsNewOk: "Got it",

    // Overlay
    ovStar: "Star",
    ovName: "Name",
    ovFinals: "Finals",
    ovWins: "Wins",
    ovNick: "NICK",
    ovCheater: "CHEATER",
    ovHidden: "Names are hidden until the game starts: type /who once it does.",
    ovNoLog: "Waiting for the game log: start Badlion and join a server.",
    ovEmpty: "Join a Bed Wars game: players show up here.",
    ovError: "Stats are unavailable right now. Norvane tries again by itself.",
  };

  TEXTS.fr = {
    // Frame
    navHome: "Accueil",
    navPlay: "Installation",
    navTags: "Tags de tricheurs",
    navLive: "Lobby en direct",
    navGames: "Parties",
    navCommands: "Commandes",
    navLook: "Apparence",
    navSettings: "Réglages",
    accountNone: "Non défini",
    accountSub: "Votre compte Minecraft",
    accountWeb: "Votre page sur le site de Norvane : stats, parties et vidéos",
    close: "Fermer",
    error: "Erreur :",
    checking: "Vérification",

    // Home page and update state
    homeReady: "Prêt à jouer",
    homeSetUp: "Installons Norvane",
    lede: "Les stats Bed Wars dans votre tab. Hypixel et Ranked Bed Wars, Minecraft 1.8.9.",
    tileTags: "Tags de tricheurs",
    tileNotInstalled: "Pas sur ce PC.",
    tileLunarOn: "Norvane se charge avec la 1.8.9.",
    tileForgeOn: "Le mod est dans votre dossier mods.",
    tileSetUp: "Cliquez pour l'installer.",
    tileTagsOn: "Les tags Urchin s'affichent dans votre tab.",
    tileTagsAdd: "Ajoutez votre clé Urchin gratuite.",
    profileTitle: "Votre profil",
    profileText: "Tapez votre pseudo une fois : vos stats Hypixel et Ranked Bed Wars s'affichent ici.",
    profileChange: "Changer",
    profileName: "Votre pseudo Minecraft",
    profileShow: "Afficher",
    profileLoading: "Recherche...",
    profileBad: "Ce n'est pas un pseudo Minecraft.",
    profileHint: "Vos stats, depuis le serveur de Norvane.",
    profileNoAccount: "Aucun compte Minecraft ne s'appelle {name}.",
    profileError: "Les stats sont indisponibles pour le moment. Réessayez dans une minute.",
    profileNoHypixel: "{name} n'a pas de stats Hypixel Bed Wars.",
    profileNoRanked: "{name} n'a pas de profil Ranked Bed Wars.",
    profileStar: "Étoiles",
    profileFinals: "Final kills",
    profileGames: "Parties",
    profileLosses: "Défaites",
    profileWins: "Victoires",
    profileStreak: "Série de victoires",
    profileRank: "Rang",
    profilePos: "Position",
    profileRankedWins: "Victoires Ranked",
    updatesTitle: "Norvane",
    autoUpdateShort: "Les mises à jour s'installent toutes seules. Rien à télécharger.",
    manualUpdate: "Vous choisissez quand installer les mises à jour.",
    checkNow: "Rechercher des mises à jour",
    checkingUpdates: "Recherche d'une nouvelle version...",
    updateFound: "Mise à jour",
    upToDate: "Vous avez la dernière version (v{v}).",
    latest: "À jour",
    offline: "Impossible de joindre le serveur de mises à jour. Norvane réessaiera plus tard.",
    noConnection: "Hors ligne",
    updating: "Installation de Norvane {v}. L'app redémarre dans un instant.",
    updateWaiting: "La version {v} est prête à être installée.",
    installUpdate: "Installer la {v}",

    // Setup page
    setUp: "Installer sur un client",
    setUpLede: "Norvane fonctionne avec Lunar Client, OneClient et Forge 1.8.9. Choisissez celui sur lequel vous jouez.",
    notFound: "Introuvable",
    enabled: "Activé",
    ready: "Prêt",
    installed: "Installé",
    lunarOpen: "Lunar est ouvert",
    forgeNotFound: "Forge introuvable",
    lunarMissing: "Installez Lunar Client, ouvrez-le une fois, puis revenez ici.",
    lunarOn: "Norvane se charge quand vous jouez en 1.8.9 sur Lunar. Appuyez sur Ctrl droit en jeu pour les réglages.",
    lunarReady: "Ajoute Norvane aux arguments JVM de Lunar. Les réglages de Lunar sont d'abord sauvegardés.",
    lunarClose: "Quittez le launcher Lunar (icône de la barre des tâches > Quit) pour que Norvane puisse modifier ses réglages.",
    lunarEnable: "Activer dans Lunar",
    lunarRemove: "Retirer de Lunar",
    lunarAdded: "Norvane a été ajouté à Lunar. Lancez Lunar et jouez en 1.8.9.",
    lunarRemoved: "Norvane a été retiré de Lunar.",
    oneclientMissing: "Installez OneClient, ouvrez-le une fois, puis revenez ici.",
    oneclientNo189: "Créez une instance 1.8.9 dans OneClient, puis revenez ici.",
    oneclientOn: "Norvane se charge quand vous jouez en 1.8.9 sur OneClient. Appuyez sur Ctrl droit en jeu pour les réglages.",
    oneclientReady: "Ajoute Norvane à vos instances 1.8.9 de OneClient. Les réglages de OneClient sont d'abord sauvegardés.",
    oneclientEnable: "Activer dans OneClient",
    oneclientRemove: "Retirer de OneClient",
    oneclientAdded: "Norvane a été ajouté à OneClient. Lancez votre instance 1.8.9.",
    oneclientRemoved: "Norvane a été retiré de OneClient.",
    oneclientOpen: "OneClient est ouvert",
    oneclientClose: "Quittez OneClient (icône de la barre des tâches > Quit) pour que Norvane puisse modifier ses réglages.",
    forgeMissing: "Installez Forge 1.8.9 (11.15.1.2318) pour le launcher Minecraft, puis revenez ici.",
    forgeReady: "Copie le mod Norvane dans le dossier mods du dossier de jeu que vous choisissez.",
    gameFolder: "Dossier de jeu",
    installedTag: "(installé)",
    otherMods: "Ce dossier contient {n} autre(s) mod(s). Les mods d'autres versions de Minecraft font planter Forge 1.8.9 : utilisez un dossier de jeu à part pour la 1.8.9.",
    install: "Installer le mod",
    forgeDone: "Mod installé. Lancez le profil Forge 1.8.9.",
    closeAskTitle: "{name} est ouvert",
    closeAskText: "Norvane a besoin que {name} soit fermé pour s'installer. Le fermer pour vous maintenant ? Enregistrez d'abord ce que vous faites : le jeu va se fermer.",
    closeAskYes: "Le fermer pour moi",
    closeAskNo: "Annuler",
    closing: "Fermeture de {name}…",
    checkTitle: "Tester mon installation",
    checkText: "Vérifie tout ce dont Norvane a besoin sur ce PC et vous dit quoi corriger.",
    checkRun: "Tester",
    checkRunning: "Test en cours...",
    checkAllGood: "Tout semble bon.",
    checkSomeBad: "{n} point(s) à corriger : voir la liste.",
    checkFix: "Corriger",
    checkFixDone: "Corrigé. Redémarrez votre jeu pour en profiter.",
    checkFixBusy: "Fermez d'abord Minecraft, puis cliquez sur Corriger.",
    agoMinutes: "il y a {n} min",
    agoHours: "il y a {n} h",
    agoDays: "il y a {n} jours",

    // Setup test lines
    lunarInstalledYes: "Lunar Client est installé.",
    lunarInstalledNo: "Lunar Client est introuvable. Installez-le et ouvrez-le une fois.",
    lunarEnabledYes: "Norvane est dans les arguments JVM de Lunar.",
    lunarEnabledNo: "Norvane n'est pas dans les arguments JVM de Lunar : quittez Lunar, puis cliquez sur Activer dans Lunar ci-dessus.",
    agentFileYes: "Le fichier Norvane pour Lunar est en place.",
    agentFileNo: "Le fichier Norvane pour Lunar est manquant : cliquez de nouveau sur Activer dans Lunar.",
    agentCurrentYes: "Le fichier Norvane de Lunar est le plus récent de l'app.",
    agentCurrentNo: "Le fichier Norvane de Lunar n'est pas à jour : cliquez sur Corriger.",
    lunarRanYes: "Norvane a démarré pour la dernière fois dans Lunar {ago} (version {v}).",
    lunarRanNo: "Norvane n'a pas encore démarré dans Lunar : lancez la 1.8.9 dans Lunar, puis testez à nouveau.",
    lunarLoadedYes: "Votre dernière partie Lunar utilisait exactement ce Norvane.",
    lunarLoadedNo: "Votre dernière partie Lunar utilisait un Norvane plus ancien : redémarrez Lunar.",
    lunarForgeCurrentYes: "Norvane est à jour dans le mode Forge de Lunar.",
    lunarForgeCurrentNo: "Norvane n'est pas à jour dans le mode Forge de Lunar : cliquez sur Corriger.",
    oneclientEnabledYes: "OneClient charge Norvane.",
    oneclientEnabledNo: "OneClient ne charge pas encore Norvane : activez-le dans Installation.",
    oneclientRanYes: "Norvane a démarré pour la dernière fois dans OneClient {ago} (version {v}).",
    oneclientRanNo: "Norvane n'a pas encore démarré dans OneClient : jouez-y en 1.8.9, puis testez à nouveau.",
    oneclientLoadedYes: "Votre dernière partie OneClient utilisait exactement ce Norvane.",
    oneclientLoadedNo: "Votre dernière partie OneClient utilisait un Norvane plus ancien : redémarrez OneClient.",
    forgeInstalledYes: "Forge 1.8.9 est installé.",
    forgeInstalledNo: "Forge 1.8.9 est introuvable : installez la 11.15.1.2318 pour le launcher Minecraft.",
    forgeModYes: "Le mod Norvane est dans un dossier mods.",
    forgeModNo: "Le mod Norvane n'est dans aucun dossier mods : cliquez sur Installer le mod ci-dessus.",
    forgeCurrentYes: "Le mod Forge de Norvane est à jour.",
    forgeCurrentNo: "Le mod Forge de Norvane n'est pas à jour : cliquez sur Corriger.",
    forgeRanYes: "Norvane a démarré pour la dernière fois avec Forge {ago} (version {v}).",
    forgeRanNo: "Norvane n'a pas encore démarré avec Forge : jouez avec le profil Forge 1.8.9, puis testez à nouveau.",
    forgeLoadedYes: "Votre dernière partie Forge utilisait exactement ce Norvane.",
    forgeLoadedNo: "Votre dernière partie Forge utilisait un Norvane plus ancien : redémarrez le jeu.",
    serverYes: "Le serveur de stats de Norvane répond.",
    serverNo: "Le serveur de stats de Norvane n'a pas répondu : vérifiez votre connexion internet, ou réessayez dans une minute.",

    // Live lobby and Games
    liveWaiting: "Rejoignez une partie : le lobby que vous voyez dans Minecraft s'affiche ici, pour un second écran.",
    livePlayers: "joueurs",
    livePlayer: "Joueur",
    liveBed: "Lit",
    liveTag: "Tag",
    gamesLede: "Vos dernières parties sur cet ordinateur, chacune avec son tab exactement comme en jeu. Rien ici ne quitte votre PC.",
    gamesAll: "Toutes",
    gamesRanked: "Ranked",
    gamesHypixel: "Hypixel",
    gamesEmpty: "Aucune partie pour l'instant : terminez une partie avec Norvane et elle s'affichera ici.",
    gamesWin: "V",
    gamesLoss: "D",
    gamesRole: "Rôle {n}",
    gamesMoments: "Moments clés",
    gamesBookmarks: "Signets",
    gamesReplay: "Commande de replay",
    gamesCopy: "Copier",
    gamesCopied: "Copié : collez-la dans le chat de Minecraft.",

    // Settings page and crash report
    settingsGeneral: "Général",
    language: "Langue",
    animations: "Animations",
    animationsText: "L'animation d'ouverture et les mouvements dans cette app.",
    channel: "Mises à jour",
    stable: "Stable",
    beta: "Bêta (peut contenir des bugs)",
    autoUpdateToggle: "Mises à jour automatiques",
    autoUpdate: "Norvane se met à jour tout seul.",
    updatedLunar: "Norvane a été mis à jour dans Lunar Client.",
    updatedForge: "Norvane a été mis à jour dans vos mods Forge.",
    rolledBackLunar: "La nouvelle version a planté au lancement du jeu, Lunar Client est donc revenu à la précédente.",
    rolledBackForge: "La nouvelle version a planté au lancement du jeu, Forge est donc revenu à la précédente.",
    backupTitle: "Sauvegarder vos réglages",
    backupNow: "Sauvegarder maintenant",
    backupText: "Enregistre vos réglages Norvane dans un seul fichier, à garder ou à copier sur un autre PC. Fermez Minecraft avant d'en restaurer un. Votre clé Urchin n'est pas incluse.",
    backupFolder: "Ouvrir le dossier des sauvegardes",
    backupRestore: "Restaurer",
    backupDone: "Réglages sauvegardés.",
    backupRestored: "Réglages restaurés. Lancez le jeu pour les utiliser.",
    navAbout: "À propos",
    aboutApp: "App",
    aboutOverlay: "Overlay",
    aboutText: "Un overlay de stats gratuit pour Hypixel et Ranked Bed Wars. Lunar Client et Forge 1.8.9.",
    reportBug: "Signaler un bug",
    suggestIdea: "Proposer une idée",
    debugCopy: "Copier les infos de débogage",
    debugCopied: "Infos de débogage copiées. Collez-les quand vous demandez de l'aide.",
    whatsNew: "Nouveautés",
    website: "Site web",
    madeBy: "Créé par l'équipe Norvane.",
    footer: "Non affilié à Mojang, Microsoft, Hypixel, Lunar Client ou Badlion.",
    rights: "© Norvane. Tous droits réservés.",
    crashTitle: "Norvane s'est fermé de façon inattendue",
    crashText: "Désolés. Nous envoyer un court rapport pour que nous puissions corriger le problème ? Il contient la version de l'app, l'erreur et l'endroit où elle s'est produite, rien de personnel.",
    crashDetails: "Contenu du rapport",
    crashSend: "Envoyer le rapport",
    crashSkip: "Ne pas envoyer",
    crashSent: "Rapport envoyé. Merci !",
    crashFailed: "Le rapport n'a pas pu être envoyé. Norvane vous le proposera à nouveau la prochaine fois.",

    // Cheater tags, Look and Commands
    tagsTitle: "Tags de tricheurs",
    tagsLede: "Voyez qui est un tricheur connu, directement dans votre tab.",
    urchinStep1: "Rejoignez le serveur Discord d'Urchin :",
    urchinDiscord: "ouvrir le Discord d'Urchin",
    urchinStep2: "Tapez /dashboard dans n'importe quel salon. Urchin affiche votre clé personnelle : copiez-la.",
    urchinStep3: "Collez-la ci-dessous et cliquez sur Enregistrer. Norvane la prend en compte à votre prochaine partie.",
    urchinField: "Votre clé Urchin",
    save: "Enregistrer",
    remove: "Supprimer",
    change: "Changer",
    cancel: "Annuler",
    keyPrivacy: "Votre clé reste sur ce PC et n'est envoyée qu'à Urchin, jamais à Norvane.",
    keyNone: "Aucune clé",
    keyUnchecked: "Enregistrée, vérifiée à votre prochaine partie",
    keyOk: "Fonctionne",
    keyRefused: "Refusée par Urchin",
    keySaved: "Clé enregistrée.",
    keyRemoved: "Clé supprimée.",
    keyInvalid: "Cela ne ressemble pas à une clé (lettres, chiffres, - et _ uniquement).",
    keyEmpty: "Collez d'abord votre clé dans le champ.",
    keySavedLabel: "Clé enregistrée :",
    verifiedTitle: "Tricheurs vérifiés par Norvane",
    verifiedText: "Les joueurs signalés sur notre Discord avec un replay Hypixel et vérifiés par le staff reçoivent un tag CHEATER dans le tab de tout le monde. Rien à configurer.",
    reportOnDiscord: "Signaler un tricheur",
    colourTitle: "Apparence",
    colourText: "Change cette app, le logo et les menus en jeu. Choisissez-la ici ou en jeu (Ctrl droit > Apparence).",
    colourHeading: "Couleur d'accent",
    colourSaved: "Couleur enregistrée. Le jeu l'applique en moins d'une seconde.",
    accentAQUA: "Aqua",
    accentBLUE: "Bleu",
    accentPURPLE: "Violet",
    accentPINK: "Rose",
    accentRED: "Rouge",
    accentORANGE: "Orange",
    accentGOLD: "Or",
    accentGREEN: "Vert",
    accentMINT: "Menthe",
    accentWHITE: "Blanc",
    accentCUSTOM: "Couleur personnalisée",
    commandsTitle: "Commandes utiles",
    inGame: "En jeu",
    tipTab: "Rejoignez une partie de Bed Wars et maintenez Tab pour voir les stats de tout le monde.",
    keyMenu: "Ctrl droit",
    tipMenu: "Ouvre les réglages de Norvane : colonnes, préréglages, alertes et apparence.",
    tipCommand: "Les stats de n'importe qui, vos propres tags, les mises à jour : tapez /norvane pour la liste.",
    tipNick: "Les joueurs nickés sont signalés, jamais révélés.",
    cmdGroupCommands: "Commandes",
    commandsLede: "Cliquez pour copier, puis collez dans Minecraft (Ctrl+V).",
    cmdMenu: "Réglages",
    cmdSc: "Stats d'un joueur",
    cmdTag: "Taguer un sniper ou un ami",
    cmdUntag: "Retirer un tag",
    cmdTags: "Vos tags",
    cmdNew: "Nouveautés",
    cmdTour: "Visite des réglages",
    cmdUpdate: "Mettre à jour Norvane",
    cmdDiscord: "Le Discord de Norvane",
    copied: "Copié : {cmd}",

    // What's new dialog
    whatsNewTitle: "Nouveautés de la {v}",
    whatsNewOk: "Compris",

    // Overlay
    ovStar: "Étoiles",
    ovName: "Nom",
    ovFinals: "Finals",
    ovWins: "Victoires",
    ovNick: "NICK",
    ovCheater: "TRICHEUR",
    ovHidden: "Les noms sont cachés jusqu'au début de la partie : tapez /who dès qu'elle commence.",
    ovNoLog: "En attente du journal du jeu : lancez Badlion et rejoignez un serveur.",
    ovEmpty: "Rejoignez une partie de Bed Wars : les joueurs s'affichent ici.",
    ovError: "Les stats sont indisponibles pour le moment. Norvane réessaie tout seul.",
  };

  // MORE-LANGUAGES

  const has = (obj, key) => Object.prototype.hasOwnProperty.call(obj, key);
  const known = (code) => typeof code === 'string' && has(TEXTS, code);

  // Storage may be missing or throw (private mode, sandboxed views): the
  // choice then simply lasts until the window closes.
  function readStored() {
    try {
      return window.localStorage.getItem(STORE_KEY);
    } catch (_) {
      return null;
    }
  }

  function writeStored(code) {
    try {
      window.localStorage.setItem(STORE_KEY, code);
    } catch (_) {
      /* dropped on purpose */
    }
  }

  function systemLanguage() {
    let tag = '';
    try {
      tag = String((window.navigator && window.navigator.language) || '');
    } catch (_) {
      tag = '';
    }
    return tag.slice(0, 2).toLowerCase();
  }

  function initialLanguage() {
    const stored = readStored();
    if (known(stored)) return stored;
    const system = systemLanguage();
    if (known(system)) return system;
    return FALLBACK;
  }

  let current = initialLanguage();

  function lookup(key) {
    const table = TEXTS[current];
    if (has(table, key)) return table[key];
    if (has(TEXTS.en, key)) return TEXTS.en[key];
    return String(key);
  }

  // Fills the first occurrence of each given {name} in the text itself, so a
  // value that happens to contain braces is never filled again. Plain
  // splicing, not String.replace, so "$&" in a player's name stays literal.
  function fill(text, vars) {
    if (!vars || typeof vars !== 'object') return text;
    const spots = [];
    for (const name of Object.keys(vars)) {
      const value = vars[name];
      if (value === undefined || value === null) continue;
      const mark = '{' + name + '}';
      const at = text.indexOf(mark);
      if (at >= 0) spots.push({ at, end: at + mark.length, value: String(value) });
    }
    spots.sort((a, b) => a.at - b.at);
    let out = '';
    let from = 0;
    for (const spot of spots) {
      out += text.slice(from, spot.at) + spot.value;
      from = spot.end;
    }
    return out + text.slice(from);
  }

  function t(key, vars) {
    return fill(lookup(key), vars);
  }

  function bindAll(root, attr, write) {
    const nodes = root.querySelectorAll('[' + attr + ']');
    for (const el of Array.from(nodes)) write(el, t(el.getAttribute(attr)));
  }

  function applyToPage() {
    const doc = window.document;
    if (!doc) return;
    if (doc.documentElement) doc.documentElement.lang = current;
    bindAll(doc, 'data-i18n', (el, text) => {
      el.textContent = text;
    });
    bindAll(doc, 'data-i18n-placeholder', (el, text) => {
      el.setAttribute('placeholder', text);
    });
    bindAll(doc, 'data-i18n-label', (el, text) => {
      el.setAttribute('aria-label', text);
    });
  }

  function set(code) {
    current = known(code) ? code : FALLBACK;
    writeStored(current);
    applyToPage();
    return current;
  }

  // Other scripts read the table but never change it.
  for (const code of Object.keys(TEXTS)) Object.freeze(TEXTS[code]);
  Object.freeze(TEXTS);

  window.i18n = Object.freeze({
    get lang() {
      return current;
    },
    set,
    t,
    languages: LANGUAGES,
    texts: TEXTS,
  });
})();
