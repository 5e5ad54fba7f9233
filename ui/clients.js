// What a status says about each client: the chip, the line and the action of the Setup page's
// cards, which the Home tiles show too, and whether any client is set up (the Home title and the
// sidebar's Setup dot, drawn here on every status).
//
// Provides: window.norvaneClients
//   lunar(status), oneclient(status)   { chip, chipKey, detail, action: { label, primary, command, ok } | null }
//   forge(status)                      { chip, chipKey }
//   gameDirs(status)                   the game folders with a path
//   forgeOn(status)                    Norvane is in one of them
//   isSetUp(status)                    Norvane is on in some client
// Uses: norvane (main.js).
/* global norvane */
(function () {
  'use strict';

  function lunar(s) {
    if (s.lunarInstalled !== true) {
      return { chip: 'off', chipKey: 'notFound', detail: 'lunarMissing', action: null };
    }
    const view = s.lunarEnabled === true
      ? { chip: 'on', chipKey: 'enabled', detail: 'lunarOn',
          action: { label: 'lunarRemove', primary: false, command: 'lunar_disable', ok: 'lunarRemoved' } }
      : { chip: 'ready', chipKey: 'ready', detail: 'lunarReady',
          action: { label: 'lunarEnable', primary: true, command: 'lunar_enable', ok: 'lunarAdded' } };
    if (s.lunarRunning === true) {
      view.chip = 'warn';
      view.chipKey = 'lunarOpen';
      view.detail = 'lunarClose';
    }
    return view;
  }

  function oneclient(s) {
    if (s.oneclientInstalled !== true) {
      return { chip: 'off', chipKey: 'notFound', detail: 'oneclientMissing', action: null };
    }
    if (s.oneclientHas189 !== true) {
      return { chip: 'off', chipKey: 'notFound', detail: 'oneclientNo189', action: null };
    }
    const view = s.oneclientEnabled === true
      ? { chip: 'on', chipKey: 'enabled', detail: 'oneclientOn',
          action: { label: 'oneclientRemove', primary: false, command: 'oneclient_disable', ok: 'oneclientRemoved' } }
      : { chip: 'ready', chipKey: 'ready', detail: 'oneclientReady',
          action: { label: 'oneclientEnable', primary: true, command: 'oneclient_enable', ok: 'oneclientAdded' } };
    if (s.oneclientRunning === true) {
      view.chip = 'warn';
      view.chipKey = 'oneclientOpen';
      view.detail = 'oneclientClose';
    }
    return view;
  }

  function gameDirs(s) {
    return (Array.isArray(s && s.gameDirs) ? s.gameDirs : [])
      .filter((d) => d && typeof d.path === 'string');
  }

  function forgeOn(s) { return gameDirs(s).some((d) => d.hasNorvane === true); }

  function forge(s) {
    if (s.forgeInstalled !== true) return { chip: 'off', chipKey: 'forgeNotFound' };
    return forgeOn(s) ? { chip: 'on', chipKey: 'installed' } : { chip: 'ready', chipKey: 'ready' };
  }

  function isSetUp(s) {
    return !!s && (s.lunarEnabled === true || s.oneclientEnabled === true || forgeOn(s));
  }

  norvane.onStatus((s) => {
    const dot = document.getElementById('setup-dot');
    if (s && dot) dot.hidden = isSetUp(s);
  });

  window.norvaneClients = { lunar, oneclient, forge, gameDirs, forgeOn, isSetUp };
})();
