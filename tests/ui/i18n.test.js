'use strict';
// The text table and language logic of ui/i18n.js, loaded as the pages load
// it (a classic script on `window`) inside a fresh vm context per case.

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const SOURCE = fs.readFileSync(path.join(__dirname, '..', '..', 'ui', 'i18n.js'), 'utf8');

// Every key the pages use, by the page that shows it.
const KEY_GROUPS = {
  frame: [
    'navHome', 'navPlay', 'navTags', 'navLive', 'navGames', 'navCommands', 'navLook',
    'navSettings', 'accountNone', 'accountSub', 'accountWeb', 'close', 'error', 'checking',
  ],
  home: [
    'homeReady', 'homeSetUp', 'lede', 'tileTags', 'tileNotInstalled', 'tileLunarOn',
    'tileForgeOn', 'tileSetUp', 'tileTagsOn', 'tileTagsAdd', 'profileTitle', 'profileText',
    'profileChange', 'profileName', 'profileShow', 'profileLoading', 'profileBad',
    'profileHint', 'profileNoAccount', 'profileError', 'profileNoHypixel', 'profileNoRanked',
    'profileOffline', 'profileStale', 'profileUnknown', 'profileRetry',
    'profileStar', 'profileFinals', 'profileGames', 'profileLosses', 'profileWins',
    'profileStreak', 'profileRank', 'profilePos', 'profileRankedWins', 'updatesTitle',
    'autoUpdateShort', 'manualUpdate', 'checkNow', 'checkingUpdates', 'updateFound', 'upToDate',
    'latest', 'offline', 'noConnection', 'updating', 'updateWaiting', 'installUpdate',
  ],
  setup: [
    'setUp', 'setUpLede', 'notFound', 'enabled', 'ready', 'installed', 'lunarOpen',
    'forgeNotFound', 'lunarMissing', 'lunarOn', 'lunarReady', 'lunarClose', 'lunarEnable',
    'lunarRemove', 'lunarAdded', 'lunarRemoved', 'oneclientMissing', 'oneclientNo189',
    'oneclientOn', 'oneclientReady', 'oneclientEnable', 'oneclientRemove', 'oneclientAdded',
    'oneclientRemoved', 'oneclientOpen', 'oneclientClose', 'forgeMissing', 'forgeReady',
    'gameFolder', 'installedTag', 'otherMods', 'install', 'forgeDone', 'closeAskTitle',
    'closeAskText', 'closeAskYes', 'closeAskNo', 'closing', 'checkTitle', 'checkText',
    'checkRun', 'checkRunning', 'checkAllGood', 'checkSomeBad', 'checkFix', 'checkFixDone',
    'checkFixBusy', 'agoMinutes', 'agoHours', 'agoDays', 'checkOutdated',
  ],
  setupChecks: [
    'lunarInstalledYes', 'lunarInstalledNo', 'lunarEnabledYes', 'lunarEnabledNo',
    'agentFileYes', 'agentFileNo', 'agentCurrentYes', 'agentCurrentNo', 'lunarRanYes',
    'lunarRanNo', 'lunarLoadedYes', 'lunarLoadedNo', 'lunarForgeCurrentYes',
    'lunarForgeCurrentNo', 'oneclientEnabledYes', 'oneclientEnabledNo', 'oneclientRanYes',
    'oneclientRanNo', 'oneclientLoadedYes', 'oneclientLoadedNo', 'forgeInstalledYes',
    'forgeInstalledNo', 'forgeModYes', 'forgeModNo', 'forgeCurrentYes', 'forgeCurrentNo',
    'forgeRanYes', 'forgeRanNo', 'forgeLoadedYes', 'forgeLoadedNo', 'serverYes', 'serverNo',
  ],
  liveGames: [
    'liveWaiting', 'livePlayers', 'livePlayer', 'liveBed', 'liveTag', 'gamesLede', 'gamesAll',
    'gamesRanked', 'gamesHypixel', 'gamesEmpty', 'gamesWin', 'gamesLoss', 'gamesRole',
    'gamesMoments', 'gamesBookmarks', 'gamesReplay', 'gamesCopy', 'gamesCopied',
  ],
  settings: [
    'settingsGeneral', 'language', 'animations', 'animationsText', 'channel', 'stable', 'beta',
    'autoUpdateToggle', 'autoUpdate', 'updatedLunar', 'updatedForge', 'rolledBackLunar',
    'rolledBackForge', 'backupTitle', 'backupNow', 'backupText', 'backupFolder',
    'backupRestore', 'backupDone', 'backupRestored', 'navAbout', 'aboutApp', 'aboutOverlay',
    'aboutText', 'reportBug', 'suggestIdea', 'debugCopy', 'debugCopied', 'whatsNew', 'website',
    'madeBy', 'footer', 'rights', 'crashTitle', 'crashText', 'crashDetails', 'crashSend',
    'crashSkip', 'crashSent', 'crashFailed',
  ],
  tagsLookCommands: [
    'tagsTitle', 'tagsLede', 'urchinStep1', 'urchinDiscord', 'urchinStep2', 'urchinStep3',
    'urchinField', 'save', 'remove', 'change', 'cancel', 'keyPrivacy', 'keyNone',
    'keyUnchecked', 'keyOk', 'keyRefused', 'keySaved', 'keyRemoved', 'keyInvalid', 'keyEmpty',
    'keySavedLabel', 'verifiedTitle', 'verifiedText', 'reportOnDiscord', 'colourTitle',
    'colourText', 'colourHeading', 'colourSaved', 'accentAQUA', 'accentBLUE', 'accentPURPLE',
    'accentPINK', 'accentRED', 'accentORANGE', 'accentGOLD', 'accentGREEN', 'accentMINT',
    'accentWHITE', 'accentCUSTOM', 'commandsTitle', 'inGame', 'tipTab', 'keyMenu', 'tipMenu',
    'tipCommand', 'tipNick', 'cmdGroupCommands', 'commandsLede', 'cmdMenu', 'cmdSc', 'cmdTag',
    'cmdUntag', 'cmdTags', 'cmdNew', 'cmdTour', 'cmdUpdate', 'cmdDiscord', 'copied',
  ],
  whatsNew: [
    'whatsNewTitle', 'whatsNewOk',
  ],
  overlay: [
    'ovStar', 'ovName', 'ovFinals', 'ovWins', 'ovNick', 'ovCheater', 'ovHidden', 'ovNoLog',
    'ovEmpty', 'ovError',
  ],
};

// The Badlion overlay's switch on the Settings page, and the overlay's note on a game whose chat
// is not in English: texts of our own, beyond the 276 above.
const OVERLAY_SETTING_KEYS = [
  'overlayTitle', 'overlayToggle', 'overlayText', 'overlayLogFound', 'overlayLogMissing',
  'overlayWayland', 'overlayLogPlaceholder', 'overlayLogUse', 'overlayLanguage', 'ovLanguage',
];
// The setup test's waiting lines, "just now", and the Forge button's other two labels: ours too.
const SETUP_MORE_KEYS = ['justNow', 'lunarRanReady', 'oneclientRanReady', 'forgeRanReady', 'reinstall', 'updateMod'];
const KEYS = [...Object.values(KEY_GROUPS).flat(), ...OVERLAY_SETTING_KEYS, ...SETUP_MORE_KEYS];
const CODES = ['en', 'fr', 'es', 'de', 'pt', 'ko', 'ja', 'zh'];
const PLACEHOLDERS = new Set(['name', 'n', 'v', 'ago', 'cmd', 'path']);

// Minimal page: elements carry attributes, text and nothing else.
class FakeElement {
  constructor(attrs) {
    this.attrs = new Map(Object.entries(attrs));
    this.textContent = 'initial';
  }
  getAttribute(name) {
    return this.attrs.has(name) ? this.attrs.get(name) : null;
  }
  setAttribute(name, value) {
    this.attrs.set(name, String(value));
  }
}

function fakeDocument(elements) {
  return {
    documentElement: { lang: '' },
    querySelectorAll(selector) {
      const m = /^\[([\w-]+)\]$/.exec(selector);
      if (!m) throw new Error('unexpected selector ' + selector);
      return elements.filter((el) => el.attrs.has(m[1]));
    },
  };
}

// storage: 'ok' (a map), 'throws' (every call throws), 'blocked' (the
// localStorage getter itself throws, as in a sandboxed view).
function load({ stored = null, language = 'en-US', storage = 'ok', elements = [] } = {}) {
  const saved = new Map();
  if (stored !== null) saved.set('norvane.lang', stored);
  const store = {
    getItem: (k) => (saved.has(k) ? saved.get(k) : null),
    setItem: (k, v) => saved.set(k, String(v)),
  };
  const throwing = {
    getItem() {
      throw new Error('storage unavailable');
    },
    setItem() {
      throw new Error('storage unavailable');
    },
  };
  const doc = fakeDocument(elements);
  const win = { navigator: { language }, document: doc };
  if (storage === 'ok') win.localStorage = store;
  if (storage === 'throws') win.localStorage = throwing;
  if (storage === 'blocked') {
    Object.defineProperty(win, 'localStorage', {
      get() {
        throw new Error('SecurityError');
      },
    });
  }
  win.window = win;
  vm.createContext(win);
  vm.runInContext(SOURCE, win, { filename: 'i18n.js' });
  return { i18n: win.i18n, saved, doc };
}

const placeholdersOf = (text) => (text.match(/\{(\w+)\}/g) || []).sort();

test('the key list itself has 273 distinct keys', () => {
  const listed = Object.values(KEY_GROUPS).flat();
  assert.equal(listed.length, 273);
  assert.equal(new Set(listed).size, 273);
  assert.equal(new Set(KEYS).size, 273 + OVERLAY_SETTING_KEYS.length + SETUP_MORE_KEYS.length);
});

test('languages are listed in menu order with their own names', () => {
  const { i18n } = load();
  assert.deepEqual(
    Array.from(i18n.languages, (l) => [l.code, l.name]),
    [
      ['en', 'English'],
      ['fr', 'Français'],
      ['es', 'Español'],
      ['de', 'Deutsch'],
      ['pt', 'Português'],
      ['ko', '한국어'],
      ['ja', '日本語'],
      ['zh', '中文'],
    ],
  );
});

test('table completeness', async (t) => {
  const { i18n } = load();
  const english = i18n.texts.en;

  await t.test('English has exactly the listed keys', () => {
    assert.deepEqual(Object.keys(english).sort(), [...KEYS].sort());
  });

  for (const code of CODES) {
    await t.test(code + ' has the same keys as English, all plain non-empty text', () => {
      const table = i18n.texts[code];
      assert.ok(table, 'no table for ' + code);
      assert.deepEqual(Object.keys(table).sort(), Object.keys(english).sort());
      for (const [key, text] of Object.entries(table)) {
        assert.equal(typeof text, 'string', key);
        assert.ok(text.trim().length > 0, code + '.' + key + ' is empty');
        assert.equal(text, text.trim(), code + '.' + key + ' has outer spaces');
        assert.doesNotMatch(text, /<[a-z/!]/i, code + '.' + key + ' looks like markup');
      }
    });

    await t.test(code + ' uses the same placeholders as English', () => {
      for (const key of KEYS) {
        const text = i18n.texts[code][key];
        assert.deepEqual(placeholdersOf(text), placeholdersOf(english[key]), code + '.' + key);
        for (const p of placeholdersOf(text)) assert.ok(PLACEHOLDERS.has(p.slice(1, -1)), p);
      }
    });
  }
});

// Names that no language translates: where English has them, so does every text.
test('product, command and client names survive translation', () => {
  const { i18n } = load();
  const names = ['Norvane', '/norvane', 'Lunar', 'OneClient', 'Forge', 'Urchin', 'Discord', 'Hypixel', '1.8.9'];
  const misses = [];
  for (const code of CODES) {
    for (const key of KEYS) {
      for (const name of names) {
        if (i18n.texts.en[key].includes(name) && !i18n.texts[code][key].includes(name)) {
          misses.push(code + '.' + key + ' lacks ' + name);
        }
      }
    }
  }
  assert.deepEqual(misses, []);
});

test('French puts a space before : ? and !', () => {
  const { i18n } = load();
  const bad = Object.entries(i18n.texts.fr)
    .filter(([, text]) => /[^\s\u00a0\u202f][:?!]/.test(text))
    .map(([key, text]) => key + ': ' + text);
  assert.deepEqual(bad, []);
  assert.equal(i18n.texts.fr.error, 'Erreur :');
});

// The fixed sample rows, in every language, character for character.
const SAMPLE = {
  navHome: ['Home', 'Accueil', 'Inicio', 'Start', 'Início', '홈', 'ホーム', '首页'],
  navPlay: ['Setup', 'Installation', 'Instalación', 'Einrichtung', 'Instalação', '설치', 'セットアップ', '安装'],
  navTags: ['Cheater tags', 'Tags de tricheurs', 'Tags de tramposos', 'Cheater-Tags', 'Tags de cheaters', '치터 태그', 'チーターのタグ', '作弊者标签'],
  navLive: ['Live lobby', 'Lobby en direct', 'Lobby en vivo', 'Live-Lobby', 'Lobby ao vivo', '실시간 로비', 'ライブロビー', '实时大厅'],
  navGames: ['Games', 'Parties', 'Partidas', 'Spiele', 'Partidas', '게임', 'ゲーム', '对局'],
  navCommands: ['Commands', 'Commandes', 'Comandos', 'Befehle', 'Comandos', '명령어', 'コマンド', '命令'],
  navLook: ['Look', 'Apparence', 'Aspecto', 'Aussehen', 'Aparência', '모양', '見た目', '外观'],
  navSettings: ['Settings', 'Réglages', 'Ajustes', 'Einstellungen', 'Configurações', '설정', '設定', '设置'],
  error: ['Error:', 'Erreur :', 'Error:', 'Fehler:', 'Erro:', '오류:', 'エラー:', '错误:'],
  checking: ['Checking', 'Vérification', 'Comprobando', 'Prüfe', 'Verificando', '확인 중', '確認中', '检查中'],
  close: ['Close', 'Fermer', 'Cerrar', 'Schließen', 'Fechar', '닫기', '閉じる', '关闭'],
};

test('sample texts are exact in every language', () => {
  const { i18n } = load();
  for (const [key, texts] of Object.entries(SAMPLE)) {
    CODES.forEach((code, i) => assert.equal(i18n.texts[code][key], texts[i], code + '.' + key));
  }
});

// A few English texts the pages and their tests quote word for word.
test('English texts are the product wording', () => {
  const { i18n } = load();
  const cases = {
    checkSomeBad: '{n} thing(s) to fix: see the list.',
    closing: 'Closing {name}…',
    profileLoading: 'Looking it up...',
    lunarRanYes: 'Norvane last started in Lunar {ago} (version {v}).',
    serverNo: "Norvane's stats server did not answer: check your internet, or try again in a minute.",
    otherMods:
      'This folder has {n} other mod(s). Mods for other Minecraft versions crash Forge 1.8.9: use a separate game folder for 1.8.9.',
    copied: 'Copied: {cmd}',
    whatsNewTitle: "What's new in {v}",
    ovHidden: 'Names are hidden until the game starts: type /who once it does.',
  };
  for (const [key, text] of Object.entries(cases)) assert.equal(i18n.texts.en[key], text, key);
});

// Every English text the pages show, character for character; the three texts that are ours
// to word (accountWeb, madeBy, rights) only need to exist.
const ENGLISH = {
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
  close: "Close",
  error: "Error:",
  checking: "Checking",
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
  footer: "Not affiliated with Mojang, Microsoft, Hypixel, Lunar Client or Badlion.",
  crashTitle: "Norvane closed unexpectedly",
  crashText: "Sorry about that. Send us a short report so we can fix it? It contains the app version, the error and where it happened, nothing personal.",
  crashDetails: "What the report contains",
  crashSend: "Send the report",
  crashSkip: "Don't send",
  crashSent: "Report sent. Thank you!",
  crashFailed: "The report could not be sent. Norvane will ask again next time.",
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
  whatsNewTitle: "What's new in {v}",
  whatsNewOk: "Got it",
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

test('every English text is the product wording, character for character', () => {
  const { i18n } = load();
  const english = i18n.texts.en;
  const wrong = Object.entries(ENGLISH)
    .filter(([key, text]) => english[key] !== text)
    .map(([key, text]) => key + ': ' + JSON.stringify(english[key]) + ' should be ' + JSON.stringify(text));
  assert.deepEqual(wrong, []);
  const free = KEYS.filter((key) => !Object.prototype.hasOwnProperty.call(ENGLISH, key));
  // Texts of our own beyond the product wording: offline profile, not-yet-known and outdated test lines.
  assert.deepEqual(free.sort(), ['accountWeb', 'checkOutdated', 'madeBy',
    'profileOffline', 'profileRetry', 'profileStale', 'profileUnknown', 'rights', ...OVERLAY_SETTING_KEYS,
    ...SETUP_MORE_KEYS].sort());
});

test('t fills and falls back', async (t) => {
  const { i18n } = load();
  const cases = [
    ['count filled', 'checkSomeBad', { n: 3 }, '3 thing(s) to fix: see the list.'],
    ['zero is a value', 'agoMinutes', { n: 0 }, '0 min ago'],
    ['two placeholders', 'lunarRanYes', { ago: '2 h ago', v: '1.1.3' }, 'Norvane last started in Lunar 2 h ago (version 1.1.3).'],
    ['missing value stays in braces', 'lunarRanYes', { ago: '5 min ago' }, 'Norvane last started in Lunar 5 min ago (version {v}).'],
    ['no values at all', 'closeAskTitle', undefined, '{name} is open'],
    ['null counts as missing', 'closeAskTitle', { name: null }, '{name} is open'],
    ['unused values ignored', 'close', { name: 'Steve' }, 'Close'],
    ['replacement patterns stay literal', 'closing', { name: "$&$'$`" }, "Closing $&$'$`…"],
    ['markup stays text', 'profileNoAccount', { name: '<b>x</b>' }, 'No Minecraft account is named <b>x</b>.'],
    ['unknown key gives the key', 'noSuchKey', undefined, 'noSuchKey'],
    ['unknown key still fills', 'x {n}', { n: 2 }, 'x 2'],
    ['inherited names are not keys', 'constructor', undefined, 'constructor'],
    ['inherited names are not keys', 'toString', undefined, 'toString'],
  ];
  for (const [name, key, vars, want] of cases) {
    await t.test(name + ' (' + key + ')', () => assert.equal(i18n.t(key, vars), want));
  }
});

test('only the first occurrence of a placeholder is filled', () => {
  const { i18n } = load();
  // A value that itself looks like a placeholder is not filled again.
  assert.equal(i18n.t('closeAskTitle', { name: '{n}', n: 7 }), '{n} is open');
  assert.equal(i18n.t('{n} and {n}', { n: 1 }), '1 and {n}');
  assert.equal(i18n.t('{v}-{n}', { n: 1, v: 2 }), '2-1');
});

test('language chosen at load', async (t) => {
  const cases = [
    ['stored code wins', { stored: 'ja', language: 'de-DE' }, 'ja'],
    ['stored code not in the table is ignored', { stored: 'it', language: 'de-DE' }, 'de'],
    ['stored it, system it', { stored: 'it', language: 'it-IT' }, 'en'],
    ['stored code must match exactly', { stored: 'FR', language: 'es-ES' }, 'es'],
    ['inherited names are not languages', { stored: 'constructor', language: 'ko-KR' }, 'ko'],
    ['Brazilian Portuguese gives pt', { language: 'pt-BR' }, 'pt'],
    ['Italian gives English', { language: 'it-IT' }, 'en'],
    ['system tag is lower-cased', { language: 'ZH-CN' }, 'zh'],
    ['bare two-letter tag', { language: 'fr' }, 'fr'],
    ['no system language', { language: undefined }, 'en'],
    ['storage that throws', { stored: 'ja', language: 'es-MX', storage: 'throws' }, 'es'],
    ['storage blocked', { language: 'de-AT', storage: 'blocked' }, 'de'],
    ['no storage at all', { language: 'ko-KR', storage: 'none' }, 'ko'],
  ];
  for (const [name, opts, want] of cases) {
    await t.test(name, () => assert.equal(load(opts).i18n.lang, want));
  }
});

test('loading does not touch the page', () => {
  const el = new FakeElement({ 'data-i18n': 'navHome' });
  const { doc, saved } = load({ language: 'fr-FR', elements: [el] });
  assert.equal(doc.documentElement.lang, '');
  assert.equal(el.textContent, 'initial');
  assert.equal(saved.has('norvane.lang'), false);
});

test('set switches, stores and falls back to English', async (t) => {
  const cases = [
    ['known code', 'fr', 'fr', 'Erreur :'],
    ['unknown code', 'xx', 'en', 'Error:'],
    ['region tag is not a code', 'pt-BR', 'en', 'Error:'],
    ['nothing', undefined, 'en', 'Error:'],
    ['inherited name', '__proto__', 'en', 'Error:'],
  ];
  for (const [name, code, want, errorText] of cases) {
    await t.test(name, () => {
      const { i18n, saved, doc } = load({ stored: 'ko', language: 'ja-JP' });
      assert.equal(i18n.set(code), want);
      assert.equal(i18n.lang, want);
      assert.equal(saved.get('norvane.lang'), want);
      assert.equal(doc.documentElement.lang, want);
      assert.equal(i18n.t('error'), errorText);
    });
  }
});

test('pick: the guides\' own texts in the current language, else English', async (t) => {
  const guide = { en: 'Next', fr: 'Suivant', ko: null };
  const cases = [
    ['own language', 'fr', 'Suivant'],
    ['language the guide lacks', 'de', 'Next'],
    ['language left empty', 'ko', 'Next'],
    ['English', 'en', 'Next'],
  ];
  for (const [name, code, want] of cases) {
    await t.test(name, () => {
      const { i18n } = load({ stored: code });
      assert.equal(i18n.pick(guide), want);
    });
  }
  await t.test('no table', () => assert.equal(load().i18n.pick(undefined), undefined));
  await t.test('inherited names are not languages', () => {
    const { i18n } = load({ stored: 'de' });
    assert.equal(i18n.pick(Object.assign(Object.create({ de: 'geerbt' }), { en: 'own' })), 'own');
  });
});

test('set still switches when storage is unavailable', async (t) => {
  for (const storage of ['throws', 'blocked', 'none']) {
    await t.test(storage, () => {
      const el = new FakeElement({ 'data-i18n': 'close' });
      const { i18n, doc } = load({ storage, elements: [el] });
      assert.doesNotThrow(() => i18n.set('de'));
      assert.equal(i18n.lang, 'de');
      assert.equal(doc.documentElement.lang, 'de');
      assert.equal(el.textContent, 'Schließen');
    });
  }
});

test('lang cannot be assigned from outside', () => {
  const { i18n } = load({ language: 'en-GB' });
  assert.throws(() => {
    'use strict';
    i18n.lang = 'fr';
  }, TypeError);
  assert.equal(i18n.lang, 'en');
  assert.throws(() => {
    i18n.texts.en.close = 'x';
  }, TypeError);
});

test('set rebinds every bound element', () => {
  const text = new FakeElement({ 'data-i18n': 'navHome' });
  const field = new FakeElement({ 'data-i18n-placeholder': 'profileName' });
  const chip = new FakeElement({ 'data-i18n-label': 'accentAQUA' });
  const both = new FakeElement({ 'data-i18n': 'checkRun', 'data-i18n-label': 'checkTitle' });
  const unknown = new FakeElement({ 'data-i18n': 'noSuchKey' });
  const plain = new FakeElement({ id: 'player-name' });
  plain.textContent = 'Steve';
  const { i18n } = load({ elements: [text, field, chip, both, unknown, plain] });

  i18n.set('ja');
  const ja = i18n.texts.ja;
  assert.equal(text.textContent, 'ホーム');
  assert.equal(field.getAttribute('placeholder'), ja.profileName);
  assert.equal(field.textContent, 'initial');
  assert.equal(chip.getAttribute('aria-label'), ja.accentAQUA);
  assert.equal(both.textContent, ja.checkRun);
  assert.equal(both.getAttribute('aria-label'), ja.checkTitle);
  assert.equal(unknown.textContent, 'noSuchKey');
  assert.equal(plain.textContent, 'Steve');

  i18n.set('en');
  assert.equal(text.textContent, 'Home');
  assert.equal(field.getAttribute('placeholder'), 'Your Minecraft name');
  assert.equal(chip.getAttribute('aria-label'), 'Aqua');
});

// The same script in the real main page: Chromium, real page storage, real elements.
const { openPage } = require('./harness');

const i18nErrors = (p) => p.errors.filter((e) => /i18n/.test(String(e && e.stack ? e.stack : e)));

test('in the page: system language at first start, the choice kept across starts', async () => {
  const p = await openPage({ locale: 'pt-BR' });
  try {
    assert.equal(await p.page.evaluate(() => window.i18n.lang), 'pt');
    await p.page.evaluate(() => window.i18n.set('ja'));
    assert.equal(await p.page.evaluate(() => localStorage.getItem('norvane.lang')), 'ja');
    assert.equal(await p.page.getAttribute('html', 'lang'), 'ja');
    assert.equal((await p.page.textContent('[data-i18n="navHome"]')).trim(), 'ホーム');

    await p.page.reload();
    assert.equal(await p.page.evaluate(() => window.i18n.lang), 'ja');
    assert.deepEqual(i18nErrors(p), []);
  } finally {
    await p.close();
  }
});

test('in the page: Italian system falls back to English', async () => {
  const p = await openPage({ locale: 'it-IT' });
  try {
    assert.equal(await p.page.evaluate(() => window.i18n.lang), 'en');
  } finally {
    await p.close();
  }
});

test('in the page: set rebinds real elements as plain text', async () => {
  const p = await openPage();
  try {
    const seen = await p.page.evaluate(() => {
      const box = document.createElement('div');
      box.innerHTML =
        '<input id="t-field" data-i18n-placeholder="profileName">' +
        '<button id="t-chip" data-i18n-label="accentAQUA"></button>' +
        '<p id="t-text" data-i18n="checkSomeBad"><b>old</b> text</p>';
      box.hidden = true;
      document.body.appendChild(box);
      window.i18n.set('fr');
      const text = document.getElementById('t-text');
      const out = {
        placeholder: document.getElementById('t-field').placeholder,
        label: document.getElementById('t-chip').getAttribute('aria-label'),
        text: text.textContent,
        children: text.children.length,
        lang: document.documentElement.lang,
      };
      box.remove();
      return out;
    });
    assert.deepEqual(seen, {
      placeholder: 'Votre pseudo Minecraft',
      label: 'Aqua',
      text: '{n} point(s) à corriger : voir la liste.',
      children: 0,
      lang: 'fr',
    });
    assert.deepEqual(i18nErrors(p), []);
  } finally {
    await p.close();
  }
});

test('in the page: storage that throws leaves the language working', async () => {
  const p = await openPage({ locale: 'de-DE', storageBroken: true });
  try {
    assert.equal(await p.page.evaluate(() => window.i18n.lang), 'de');
    assert.equal(await p.page.evaluate(() => window.i18n.set('ko')), 'ko');
    assert.equal(await p.page.getAttribute('html', 'lang'), 'ko');
    assert.equal((await p.page.textContent('[data-i18n="navSettings"]')).trim(), '설정');
    assert.deepEqual(i18nErrors(p), []);
  } finally {
    await p.close();
  }
});
