// The tutorial: a card of five steps docked bottom right, opened once on the very first start
// and again from Settings. Each step has a small animated drawing; the motion stops when the
// system asks for reduced motion or the app's animations are off (guides.css).
//
//
// Provides: window.norvaneTutorial
//   open()     starts at step 1
//   refresh()  re-labels the Settings button, redraws an open tutorial
//   close()    closes it and remembers that it was done
//   texts      the texts per language
// Uses: norvane (main.js), i18n (the language and its fallback).
/* global norvane, i18n */
(function () {
  'use strict';

  const DONE_KEY = 'norvane.tutorialDone';
  const SEEN_KEY = 'norvane.whatsNewSeen';
  const FIRST_DELAY_MS = 300;
  const SPLASH_POLL_MS = 200;
  const AFTER_SPLASH_MS = 400;

  // A step: [title, text, button label or null, view the button opens or null].
  const TEXTS = {
    en: {
      again: 'Show the tutorial', next: 'Next', back: 'Back', skip: 'Skip', done: "Let's play",
      steps: [
        ['Welcome to Norvane', 'Setting it up takes about a minute. These steps show you where to click.', null, null],
        ['1. Add Norvane to your client', "Open the Setup page and click the button on your client's card (Lunar Client, OneClient or Forge). For Lunar, quit Lunar first: Norvane adds one line to Lunar's JVM arguments for you and backs up Lunar's settings. If it can't, it shows you the line: copy it, then in Lunar open Settings, then Game, and paste it at the end of JVM arguments.", 'Open Setup', 'play'],
        ['2. Start the game', "Launch Minecraft 1.8.9 from your client as usual. On Hypixel, press Right Ctrl or type /norvane to open Norvane's settings. Only a few panels are on at first: turn on the ones you want and drag them where you like with Edit layout.", null, null],
        ['3. Cheater tags (optional)', 'To see cheater tags in the tab list, paste your own Urchin key on the Cheater tags page. Norvane keeps it on your PC only.', 'Open Cheater tags', 'tags'],
        ['4. Stuck?', 'Use Test my setup on the Setup page: it checks everything and tells you what to fix. Our Discord can help too.', 'Test my setup', 'play'],
      ],
    },
    fr: {
      again: 'Revoir le tutoriel', next: 'Suivant', back: 'Retour', skip: 'Passer', done: 'On joue',
      steps: [
        ['Bienvenue dans Norvane', "L'installation prend environ une minute. Ces étapes vous montrent où cliquer.", null, null],
        ['1. Ajoutez Norvane à votre client', "Ouvrez la page Installation et cliquez sur le bouton de la carte de votre client (Lunar Client, OneClient ou Forge). Pour Lunar, quittez d'abord Lunar : Norvane ajoute une ligne aux arguments JVM de Lunar pour vous et sauvegarde les réglages de Lunar. S'il n'y arrive pas, il vous montre la ligne : copiez-la, puis dans Lunar ouvrez Settings, puis Game, et collez-la à la fin des arguments JVM.", "Ouvrir l'installation", 'play'],
        ['2. Lancez le jeu', "Lancez Minecraft 1.8.9 depuis votre client comme d'habitude. Sur Hypixel, appuyez sur Ctrl droit ou tapez /norvane pour ouvrir les réglages de Norvane. Seuls quelques panneaux sont actifs au début : activez ceux que vous voulez et placez-les où vous voulez avec Edit layout.", null, null],
        ['3. Tags de tricheurs (facultatif)', 'Pour voir les tags de tricheurs dans le tab, collez votre propre clé Urchin sur la page Tags de tricheurs. Norvane la garde uniquement sur votre PC.', 'Ouvrir les tags', 'tags'],
        ['4. Bloqué ?', "Utilisez Tester mon installation sur la page Installation : tout est vérifié et on vous dit quoi corriger. Notre Discord peut aussi vous aider.", 'Tester mon installation', 'play'],
      ],
    },
    es: {
      again: 'Ver el tutorial', next: 'Siguiente', back: 'Atrás', skip: 'Saltar', done: 'A jugar',
      steps: [
        ['Bienvenido a Norvane', 'Configurarlo lleva más o menos un minuto. Estos pasos te muestran dónde hacer clic.', null, null],
        ['1. Añade Norvane a tu cliente', 'Abre la página Instalación y haz clic en el botón de la tarjeta de tu cliente (Lunar Client, OneClient o Forge). Para Lunar, cierra Lunar primero: Norvane añade por ti una línea a los argumentos JVM de Lunar y hace una copia de seguridad de sus ajustes. Si no puede, te muestra la línea: cópiala, luego en Lunar abre Settings, después Game, y pégala al final de los argumentos JVM.', 'Abrir Instalación', 'play'],
        ['2. Inicia el juego', 'Abre Minecraft 1.8.9 desde tu cliente como siempre. En Hypixel, pulsa Ctrl derecho o escribe /norvane para abrir los ajustes de Norvane. Al principio solo hay unos pocos paneles activos: activa los que quieras y colócalos donde quieras con Edit layout.', null, null],
        ['3. Tags de tramposos (opcional)', 'Para ver tags de tramposos en el tab, pega tu propia clave de Urchin en la página Tags de tramposos. Norvane la guarda solo en tu PC.', 'Abrir Tags de tramposos', 'tags'],
        ['4. ¿Atascado?', 'Usa Probar mi instalación en la página Instalación: lo revisa todo y te dice qué arreglar. Nuestro Discord también puede ayudarte.', 'Probar mi instalación', 'play'],
      ],
    },
    de: {
      again: 'Tutorial anzeigen', next: 'Weiter', back: 'Zurück', skip: 'Überspringen', done: "Los geht's",
      steps: [
        ['Willkommen bei Norvane', 'Die Einrichtung dauert etwa eine Minute. Diese Schritte zeigen dir, wo du klicken musst.', null, null],
        ['1. Norvane zu deinem Client hinzufügen', 'Öffne die Seite Einrichtung und klicke auf den Knopf auf der Karte deines Clients (Lunar Client, OneClient oder Forge). Bei Lunar beende zuerst Lunar: Norvane fügt für dich eine Zeile zu Lunars JVM-Argumenten hinzu und sichert Lunars Einstellungen. Falls das nicht klappt, zeigt es dir die Zeile: kopiere sie, öffne dann in Lunar Settings, dann Game, und füge sie am Ende der JVM-Argumente ein.', 'Einrichtung öffnen', 'play'],
        ['2. Spiel starten', 'Starte Minecraft 1.8.9 wie gewohnt über deinen Client. Drücke auf Hypixel Strg rechts oder tippe /norvane, um Norvanes Einstellungen zu öffnen. Anfangs sind nur wenige Panels an: schalte die gewünschten ein und zieh sie mit Edit layout an ihren Platz.', null, null],
        ['3. Cheater-Tags (optional)', 'Um Cheater-Tags in der Tab-Liste zu sehen, füge deinen eigenen Urchin-Schlüssel auf der Seite Cheater-Tags ein. Norvane speichert ihn nur auf deinem PC.', 'Cheater-Tags öffnen', 'tags'],
        ['4. Hängst du fest?', 'Nutze Mein Setup testen auf der Seite Einrichtung: es prüft alles und sagt dir, was zu beheben ist. Unser Discord hilft auch.', 'Mein Setup testen', 'play'],
      ],
    },
    pt: {
      again: 'Ver o tutorial', next: 'Próximo', back: 'Voltar', skip: 'Pular', done: 'Bora jogar',
      steps: [
        ['Bem-vindo ao Norvane', 'A configuração leva cerca de um minuto. Estes passos mostram onde clicar.', null, null],
        ['1. Adicione o Norvane ao seu cliente', 'Abra a página Instalação e clique no botão do card do seu cliente (Lunar Client, OneClient ou Forge). No Lunar, feche o Lunar antes: o Norvane adiciona uma linha aos argumentos JVM do Lunar para você e faz backup das configurações do Lunar. Se não conseguir, ele mostra a linha: copie, depois no Lunar abra Settings, depois Game, e cole no final dos argumentos JVM.', 'Abrir Instalação', 'play'],
        ['2. Inicie o jogo', 'Abra o Minecraft 1.8.9 pelo seu cliente, como sempre. No Hypixel, aperte Ctrl direito ou digite /norvane para abrir as configurações do Norvane. Só alguns painéis vêm ligados: ative os que quiser e arraste-os para onde quiser com Edit layout.', null, null],
        ['3. Tags de cheaters (opcional)', 'Para ver tags de cheaters no tab, cole sua própria chave do Urchin na página Tags de cheaters. O Norvane guarda a chave só no seu PC.', 'Abrir Tags de cheaters', 'tags'],
        ['4. Travou?', 'Use Testar minha instalação na página Instalação: ele verifica tudo e diz o que corrigir. Nosso Discord também pode ajudar.', 'Testar minha instalação', 'play'],
      ],
    },
    ko: {
      again: '튜토리얼 보기', next: '다음', back: '이전', skip: '건너뛰기', done: '플레이하기',
      steps: [
        ['Norvane에 오신 것을 환영합니다', '설정은 1분 정도 걸립니다. 이 단계들이 어디를 클릭할지 알려 드립니다.', null, null],
        ['1. 클라이언트에 Norvane 추가', '설치 페이지를 열고 사용하는 클라이언트 카드(Lunar Client, OneClient 또는 Forge)의 버튼을 클릭하세요. Lunar는 먼저 Lunar를 종료하세요. Norvane이 Lunar의 JVM 인수에 한 줄을 추가하고 Lunar 설정을 백업합니다. 추가하지 못하면 그 줄을 보여 드립니다. 줄을 복사한 다음 Lunar에서 Settings, Game을 차례로 열고 JVM 인수 끝에 붙여 넣으세요.', '설치 열기', 'play'],
        ['2. 게임 시작', '평소처럼 클라이언트에서 Minecraft 1.8.9를 실행하세요. Hypixel에서 오른쪽 Ctrl을 누르거나 /norvane을 입력하면 Norvane 설정이 열립니다. 처음에는 몇 개의 패널만 켜져 있습니다. 원하는 패널을 켜고 Edit layout으로 원하는 위치에 끌어다 놓으세요.', null, null],
        ['3. 치터 태그 (선택)', '탭 목록에서 치터 태그를 보려면 치터 태그 페이지에 본인의 Urchin 키를 붙여 넣으세요. Norvane은 키를 내 PC에만 보관합니다.', '치터 태그 열기', 'tags'],
        ['4. 막히셨나요?', '설치 페이지의 설치 테스트를 사용하세요. 모든 것을 확인하고 무엇을 고쳐야 하는지 알려 줍니다. Discord에서도 도와 드립니다.', '설치 테스트', 'play'],
      ],
    },
    ja: {
      again: 'チュートリアルを表示', next: '次へ', back: '戻る', skip: 'スキップ', done: 'プレイしよう',
      steps: [
        ['Norvaneへようこそ', 'セットアップは1分ほどで終わります。どこをクリックすればよいか、この手順で説明します。', null, null],
        ['1. クライアントにNorvaneを追加', 'セットアップページを開き、使っているクライアントのカード（Lunar Client、OneClient、Forge）のボタンをクリックします。Lunarの場合は先にLunarを終了してください。NorvaneがLunarのJVM引数に1行を追加し、Lunarの設定をバックアップします。追加できないときはその行が表示されます。コピーしてからLunarでSettings、Gameの順に開き、JVM引数の最後に貼り付けてください。', 'セットアップを開く', 'play'],
        ['2. ゲームを起動', 'いつものようにクライアントからMinecraft 1.8.9を起動します。Hypixelで右Ctrlを押すか /norvane と入力するとNorvaneの設定が開きます。最初はいくつかのパネルだけがオンです。使いたいパネルをオンにして、Edit layoutで好きな場所にドラッグしましょう。', null, null],
        ['3. チーターのタグ（任意）', 'タブリストでチーターのタグを見るには、チーターのタグのページに自分のUrchinキーを貼り付けます。NorvaneはキーをあなたのPCだけに保存します。', 'チーターのタグを開く', 'tags'],
        ['4. 困ったときは', 'セットアップページの「セットアップをテスト」を使いましょう。すべてを確認し、直すべき点を教えてくれます。Discordでも相談できます。', 'セットアップをテスト', 'play'],
      ],
    },
    zh: {
      again: '查看教程', next: '下一步', back: '上一步', skip: '跳过', done: '开始玩吧',
      steps: [
        ['欢迎使用 Norvane', '设置大约只需一分钟。这些步骤会告诉你该点哪里。', null, null],
        ['1. 把 Norvane 添加到客户端', '打开安装页面，点击你所用客户端卡片（Lunar Client、OneClient 或 Forge）上的按钮。使用 Lunar 时请先退出 Lunar：Norvane 会替你在 Lunar 的 JVM 参数中添加一行，并备份 Lunar 的设置。如果无法添加，它会显示这一行：复制它，然后在 Lunar 中依次打开 Settings 和 Game，把它粘贴到 JVM 参数的末尾。', '打开安装', 'play'],
        ['2. 启动游戏', '像平常一样从客户端启动 Minecraft 1.8.9。在 Hypixel 中按右 Ctrl 或输入 /norvane 打开 Norvane 的设置。一开始只开启了少数面板：打开你想要的面板，并用 Edit layout 把它们拖到你喜欢的位置。', null, null],
        ['3. 作弊者标签（可选）', '要在 Tab 列表中看到作弊者标签，请在作弊者标签页面粘贴你自己的 Urchin 密钥。Norvane 只把它保存在你的电脑上。', '打开作弊者标签', 'tags'],
        ['4. 遇到问题？', '使用安装页面上的“测试我的安装”：它会检查所有内容并告诉你需要修复什么。我们的 Discord 也能帮忙。', '测试我的安装', 'play'],
      ],
    },
  };

  // ---------- drawings (360 x 150) ----------

  const SVG_NS = 'http://www.w3.org/2000/svg';

  // Colours go through style properties: the content policy refuses style attributes.
  function shape(parent, tag, attrs, style, cls) {
    const el = document.createElementNS(SVG_NS, tag);
    for (const [k, v] of Object.entries(attrs || {})) el.setAttribute(k, String(v));
    for (const [k, v] of Object.entries(style || {})) el.style[k] = v;
    if (cls) el.setAttribute('class', cls);
    if (parent) parent.append(el);
    return el;
  }

  function label(parent, x, y, text, style, attrs) {
    const t = shape(parent, 'text', { x, y, ...(attrs || {}) }, { fontFamily: 'var(--font)', fontSize: '10px', fill: 'var(--muted)', ...(style || {}) });
    t.textContent = text;
    return t;
  }

  function canvas(step) {
    const svg = shape(null, 'svg', { viewBox: '0 0 360 150', width: 360, height: 150, 'aria-hidden': 'true' }, null, 'tut-svg');
    svg.dataset.step = String(step);
    return svg;
  }

  function pointer(parent, x, y) {
    const g = shape(parent, 'g', { transform: `translate(${x} ${y})` });
    shape(g, 'path', { d: 'M0 0 L0 17 L4.5 13 L8 21 L11 19.6 L7.6 12 L13 12 Z', 'stroke-linejoin': 'round', 'stroke-width': 1.2 },
      { fill: 'var(--text)', stroke: 'var(--bg)' });
    return g;
  }

  function tick(parent, cx, cy, colour) {
    shape(parent, 'circle', { cx, cy, r: 8 }, { fill: colour, opacity: '0.18' });
    shape(parent, 'path', { d: `M${cx - 4} ${cy} l3 3 l5 -6`, 'stroke-width': 1.8, 'stroke-linecap': 'round', 'stroke-linejoin': 'round' },
      { fill: 'none', stroke: colour });
  }

  function bar(parent, x, y, w, colour, opacity) {
    shape(parent, 'rect', { x, y, width: w, height: 6, rx: 3 }, { fill: colour || 'var(--border)', opacity: opacity || '1' });
  }

  const DRAWINGS = [
    // 1: accent rings and four step dots, the first lit.
    function welcome() {
      const svg = canvas(1);
      const rings = [[46, '0.16'], [33, '0.3'], [20, '0.55']];
      for (const [r, o] of rings) {
        shape(svg, 'circle', { cx: 180, cy: 62, r, 'stroke-width': 3 }, { fill: 'none', stroke: 'var(--accent)', opacity: o });
      }
      shape(svg, 'circle', { cx: 180, cy: 62, r: 8 }, { fill: 'var(--accent)' }, 'tut-pulse');
      for (let i = 0; i < 4; i++) {
        shape(svg, 'circle', { cx: 153 + i * 18, cy: 132, r: 4.5 }, { fill: i === 0 ? 'var(--accent)' : 'var(--border)' });
      }
      return svg;
    },
    // 2: Lunar's card with its button, an arrow to the JVM arguments with the agent line.
    function client() {
      const svg = canvas(2);
      shape(svg, 'rect', { x: 14, y: 18, width: 132, height: 112, rx: 8, 'stroke-width': 1 }, { fill: 'var(--surface-raised)', stroke: 'var(--border)' });
      shape(svg, 'rect', { x: 26, y: 30, width: 16, height: 16, rx: 4 }, { fill: 'var(--accent)', opacity: '0.25' });
      label(svg, 48, 42, 'Lunar Client', { fill: 'var(--text)', fontSize: '11px', fontWeight: '600' });
      bar(svg, 26, 58, 96);
      bar(svg, 26, 70, 70);
      shape(svg, 'rect', { x: 26, y: 90, width: 108, height: 26, rx: 6 }, { fill: 'var(--accent)' }, 'tut-pulse');
      bar(svg, 46, 100, 68, 'var(--accent-ink)', '0.55');
      pointer(svg, 112, 104);
      shape(svg, 'path', { d: 'M154 74 H190', 'stroke-width': 2, 'stroke-linecap': 'round', 'stroke-dasharray': '4 4' }, { fill: 'none', stroke: 'var(--muted)' });
      shape(svg, 'path', { d: 'M186 68 L194 74 L186 80', 'stroke-width': 2, 'stroke-linecap': 'round', 'stroke-linejoin': 'round' }, { fill: 'none', stroke: 'var(--muted)' });
      shape(svg, 'rect', { x: 202, y: 28, width: 146, height: 92, rx: 6, 'stroke-width': 1 }, { fill: 'var(--bg)', stroke: 'var(--border)' });
      label(svg, 212, 46, 'JVM arguments', { fill: 'var(--text)', fontWeight: '600' });
      bar(svg, 212, 58, 110);
      bar(svg, 212, 70, 84);
      const line = label(svg, 212, 100, '-javaagent:norvane-agent.jar', { fill: 'var(--accent)', fontFamily: 'var(--mono)', fontSize: '8.5px' });
      line.setAttribute('textLength', '118');
      shape(svg, 'rect', { x: 332, y: 91, width: 1.6, height: 12 }, { fill: 'var(--text)' }, 'tut-blink');
      return svg;
    },
    // 3: the game with two panels, "/norvane" in the chat and the right Ctrl key pressing down.
    function game() {
      const svg = canvas(3);
      shape(svg, 'rect', { x: 14, y: 14, width: 232, height: 122, rx: 6, 'stroke-width': 1 }, { fill: 'var(--bg)', stroke: 'var(--border)' });
      shape(svg, 'rect', { x: 24, y: 24, width: 78, height: 42, rx: 4 }, { fill: 'var(--surface-raised)' });
      shape(svg, 'rect', { x: 24, y: 24, width: 78, height: 3, rx: 1.5 }, { fill: 'var(--accent)' });
      bar(svg, 32, 36, 50, 'var(--muted)', '0.6');
      bar(svg, 32, 48, 36, 'var(--muted)', '0.6');
      shape(svg, 'rect', { x: 170, y: 24, width: 66, height: 32, rx: 4 }, { fill: 'var(--surface-raised)' });
      shape(svg, 'rect', { x: 170, y: 24, width: 66, height: 3, rx: 1.5 }, { fill: 'var(--accent)' });
      bar(svg, 178, 36, 40, 'var(--muted)', '0.6');
      shape(svg, 'rect', { x: 22, y: 110, width: 150, height: 18, rx: 2 }, { fill: '#000000', opacity: '0.55' });
      label(svg, 28, 123, '/norvane', { fill: 'var(--text)', fontFamily: 'var(--mono)', fontSize: '10px' });
      shape(svg, 'rect', { x: 78, y: 113, width: 1.6, height: 12 }, { fill: 'var(--text)' }, 'tut-blink');
      const key = shape(svg, 'g', null, null, 'tut-press');
      shape(key, 'rect', { x: 266, y: 66, width: 80, height: 36, rx: 7, 'stroke-width': 1.5 }, { fill: 'var(--surface-raised)', stroke: 'var(--accent)' });
      shape(key, 'rect', { x: 266, y: 98, width: 80, height: 4, rx: 2 }, { fill: 'var(--accent)', opacity: '0.35' });
      label(key, 306, 89, 'Ctrl ▸', { fill: 'var(--text)', fontSize: '13px', fontWeight: '600' }, { 'text-anchor': 'middle' });
      label(svg, 306, 122, 'right side', { fontSize: '10px' }, { 'text-anchor': 'middle' });
      return svg;
    },
    // 4: a tab list with a BLATANT tag, and the Urchin key kept on this PC.
    function tags() {
      const svg = canvas(4);
      shape(svg, 'rect', { x: 14, y: 14, width: 196, height: 122, rx: 6, 'stroke-width': 1 }, { fill: 'var(--bg)', stroke: 'var(--border)' });
      const names = ['Steve', 'Alex', 'Notch_Fan', 'Builder'];
      names.forEach((name, i) => {
        const y = 24 + i * 27;
        shape(svg, 'rect', { x: 24, y: y + 4, width: 12, height: 12, rx: 2 }, { fill: i === 2 ? '#ff5555' : 'var(--surface-raised)', opacity: i === 2 ? '0.5' : '1' });
        label(svg, 44, y + 14, name, { fill: 'var(--text)', fontFamily: 'var(--mono)', fontSize: '10px' });
        if (i === 2) {
          label(svg, 200, y + 14, 'BLATANT', { fill: '#ff5555', fontFamily: 'var(--mono)', fontSize: '9px', fontWeight: '700' }, { 'text-anchor': 'end' });
          shape(svg, 'rect', { x: 19, y: y, width: 186, height: 20, rx: 4, 'stroke-width': 1.5 }, { fill: 'none', stroke: 'var(--accent)' }, 'tut-pulse');
        }
      });
      shape(svg, 'rect', { x: 222, y: 34, width: 126, height: 82, rx: 6, 'stroke-width': 1 }, { fill: 'var(--surface-raised)', stroke: 'var(--border)' });
      label(svg, 232, 52, 'Urchin key', { fill: 'var(--text)', fontWeight: '600' });
      shape(svg, 'rect', { x: 232, y: 60, width: 106, height: 22, rx: 4, 'stroke-width': 1 }, { fill: 'var(--bg)', stroke: 'var(--border)' });
      label(svg, 240, 75, '••••••••••', { fill: 'var(--muted)', fontSize: '11px', letterSpacing: '1px' });
      const lock = shape(svg, 'g', { transform: 'translate(232 92)' });
      shape(lock, 'path', { d: 'M3 6 V4 a4 4 0 0 1 8 0 V6', 'stroke-width': 1.6 }, { fill: 'none', stroke: 'var(--accent)' });
      shape(lock, 'rect', { x: 1, y: 6, width: 12, height: 9, rx: 2 }, { fill: 'var(--accent)' });
      label(svg, 250, 104, 'your PC only', { fontSize: '9.5px' });
      return svg;
    },
    // 5: the setup test: two passed lines, one to fix, and the Test button.
    function stuck() {
      const svg = canvas(5);
      const rows = [['var(--ok)', 120], ['var(--ok)', 96], ['var(--warn)', 108]];
      rows.forEach(([colour, w], i) => {
        const y = 24 + i * 24;
        if (i < 2) tick(svg, 122, y, colour);
        else {
          shape(svg, 'circle', { cx: 122, cy: y, r: 8 }, { fill: colour, opacity: '0.18' });
          label(svg, 122, y + 4, '!', { fill: colour, fontSize: '12px', fontWeight: '700' }, { 'text-anchor': 'middle' });
        }
        bar(svg, 138, y - 3, w, i < 2 ? 'var(--muted)' : colour, i < 2 ? '0.45' : '0.7');
      });
      shape(svg, 'rect', { x: 126, y: 100, width: 108, height: 28, rx: 6 }, { fill: 'var(--accent)' }, 'tut-pulse');
      bar(svg, 150, 111, 60, 'var(--accent-ink)', '0.55');
      pointer(svg, 214, 114);
      return svg;
    },
  ];

  // ---------- the card ----------

  const state = { open: false, step: 0 };

  function $(id) { return document.getElementById(id); }

  function texts() {
    return i18n.pick(TEXTS);
  }

  function drawArt(index) {
    const art = $('tutorial-art');
    if (!art) return;
    const shown = art.firstElementChild;
    if (shown && shown.dataset.step === String(index + 1)) return;
    art.replaceChildren(DRAWINGS[index]());
  }

  function drawDots(count, index) {
    const dots = $('tutorial-dots');
    if (!dots) return;
    // The count says the same in words.
    dots.setAttribute('aria-hidden', 'true');
    if (dots.children.length !== count) {
      dots.replaceChildren(...Array.from({ length: count }, () => {
        const d = document.createElement('span');
        d.className = 'tutorial-dot';
        return d;
      }));
    }
    Array.from(dots.children).forEach((d, i) => d.classList.toggle('current', i === index));
  }

  function draw() {
    const t = texts();
    const count = t.steps.length;
    const index = Math.min(Math.max(state.step, 0), count - 1);
    const [title, text, button, view] = t.steps[index];
    const last = index === count - 1;
    drawArt(index);
    drawDots(count, index);
    const countEl = $('tutorial-count');
    if (countEl) countEl.textContent = (index + 1) + ' / ' + count;
    if ($('tutorial-title')) $('tutorial-title').textContent = title;
    if ($('tutorial-text')) $('tutorial-text').textContent = text;
    const go = $('tutorial-go');
    if (go) {
      go.textContent = button || '';
      go.hidden = !(button && view);
      go.dataset.view = view || '';
    }
    const back = $('tutorial-back');
    if (back) { back.textContent = t.back; back.hidden = index === 0; }
    const skip = $('tutorial-skip');
    if (skip) { skip.textContent = t.skip; skip.hidden = last; }
    const next = $('tutorial-next');
    if (next) next.textContent = last ? t.done : t.next;
    // A button that just hid takes the focus with it: hand it to Next.
    const active = document.activeElement;
    if (next && active && active.hidden && $('tutorial') && $('tutorial').contains(active)) next.focus();
  }

  function open() {
    state.step = 0;
    state.open = true;
    draw();
    norvane.openDialog('tutorial', 'tutorial-next');
  }

  function close() {
    state.open = false;
    norvane.closeDialog('tutorial');
    norvane.store.set(DONE_KEY, '1');
  }

  function isOpen() {
    const d = $('tutorial');
    return state.open && !!d && !d.hidden;
  }

  function settingsLabel() {
    const b = $('tutorial-open');
    if (!b) return;
    const text = texts().again;
    // Keep an icon the Settings page may have put in the button.
    const spot = b.querySelector('[data-tutorial-label], .label') || (b.children.length ? null : b);
    if (spot) spot.textContent = text;
    else {
      const span = document.createElement('span');
      span.setAttribute('data-tutorial-label', '');
      span.textContent = text;
      Array.from(b.childNodes).filter((n) => n.nodeType === Node.TEXT_NODE).forEach((n) => n.remove());
      b.append(span);
    }
  }

  function refresh() {
    settingsLabel();
    if (isOpen()) draw();
  }

  // The setup test's Test button, clicked as a player would.
  function startSetupTest() {
    const card = $('setup-check');
    const button = $('check-run') || $('setup-check-run') ||
      (card && (card.querySelector('[data-i18n="checkRun"]') || card.querySelector('button')));
    if (button && !button.disabled) button.click();
  }

  function go() {
    const view = $('tutorial-go') && $('tutorial-go').dataset.view;
    if (!view) return;
    norvane.showView(view);
    const count = texts().steps.length;
    if (state.step === count - 1 && view === 'play') startSetupTest();
  }

  function wire() {
    const on = (id, fn) => { const el = $(id); if (el) el.addEventListener('click', fn); };
    on('tutorial-next', () => {
      if (state.step >= texts().steps.length - 1) close();
      else { state.step += 1; draw(); }
    });
    on('tutorial-back', () => {
      if (state.step > 0) { state.step -= 1; draw(); }
    });
    on('tutorial-skip', close);
    on('tutorial-go', go);
  }

  // First start: nobody has closed the tutorial and the app has never run before.
  function firstStart() {
    const s = norvane.store;
    if (s.get(DONE_KEY) === '1' || s.get(SEEN_KEY)) return;
    const openIfStillNew = () => {
      if (isOpen()) return;
      if (s.get(DONE_KEY) === '1') return;
      open();
    };
    const waitForSplash = () => {
      if (document.querySelector('.splash')) setTimeout(waitForSplash, SPLASH_POLL_MS);
      else setTimeout(openIfStillNew, AFTER_SPLASH_MS);
    };
    setTimeout(waitForSplash, FIRST_DELAY_MS);
  }

  // Notifications (e.g. the setup test's summary) rise above the docked card instead of hiding under it.
  function trackCardHeight() {
    const card = document.querySelector('#tutorial .crash-card');
    if (!card || typeof ResizeObserver !== 'function') return;
    new ResizeObserver(() => {
      document.documentElement.style.setProperty('--tutorial-card-height', card.offsetHeight + 'px');
    }).observe(card);
  }

  wire();
  trackCardHeight();
  norvane.onLanguage(refresh);
  norvane.onStart(refresh);
  window.norvaneTutorial = { open, refresh, close, texts: TEXTS };
  firstStart();
})();
