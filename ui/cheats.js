// The cheat guide at the foot of the Cheater tags page: every cheat the community reports,
// blatant or closet, with how to spot it, in every language of the app.
//
//   window.CHEAT_GUIDE        [{ id, title, kind, flagged, text: { en: [what, spot], fr: … } }]
//   window.CHEAT_UI           { en: { title, spot, flagged, blatant, closet, blatantNote, closetNote }, … }
//   window.renderCheatGuide() draws the guide into #cheat-guide in the current language
(function () {
  'use strict';

  // id, title (the same in every language), kind, flagged by the mod itself.
  const LIST = [
    ['killaura', 'KillAura', 'blatant', false],
    ['omnisprint', 'OmniSprint', 'blatant', false],
    ['speed', 'Speed', 'blatant', false],
    ['fly', 'Fly', 'blatant', false],
    ['glide', 'Glide', 'blatant', false],
    ['airjump', 'AirJump', 'blatant', false],
    ['longjump', 'LongJump', 'blatant', false],
    ['highjump', 'HighJump', 'blatant', false],
    ['step', 'Step', 'blatant', false],
    ['spider', 'Spider', 'blatant', false],
    ['fastladder', 'FastLadder', 'blatant', false],
    ['jesus', 'Jesus', 'blatant', false],
    ['noweb', 'NoWeb', 'blatant', false],
    ['phase', 'Phase', 'blatant', false],
    ['scaffold', 'Scaffold', 'blatant', true],
    ['tower', 'Tower', 'blatant', true],
    ['autoblock', 'AutoBlock', 'blatant', false],
    ['noslow', 'NoSlow', 'blatant', true],
    ['bednuker', 'Bed Nuker', 'blatant', false],
    ['nuker', 'Nuker', 'blatant', false],
    ['fastplace', 'FastPlace', 'blatant', false],
    ['speedmine', 'SpeedMine', 'blatant', false],
    ['nofall', 'NoFall', 'blatant', false],
    ['antivoid', 'Anti-Void', 'blatant', false],
    ['blink', 'Blink', 'closet', false],
    ['timer', 'Timer', 'blatant', false],
    ['cheststealer', 'ChestStealer', 'blatant', false],
    ['invmanager', 'Inventory Manager', 'blatant', false],
    ['autoclutch', 'AutoClutch', 'blatant', false],
    ['antifireball', 'Anti-Fireball', 'blatant', false],
    ['reach', 'Reach', 'closet', false],
    ['velocity', 'Anti-KB', 'closet', false],
    ['autoclicker', 'AutoClicker', 'closet', false],
    ['aimassist', 'Aim Assist', 'closet', false],
    ['triggerbot', 'TriggerBot', 'closet', false],
    ['hitboxes', 'Hitboxes', 'closet', false],
    ['criticals', 'Criticals', 'closet', false],
    ['backtrack', 'BackTrack', 'closet', false],
    ['lagrange', 'LagRange', 'closet', false],
    ['eagle', 'Eagle', 'closet', true],
    ['esp', 'ESP', 'closet', false],
    ['tracers', 'Tracers', 'closet', false],
    ['xray', 'X-Ray', 'closet', false],
    ['freecam', 'Freecam', 'closet', false],
  ];

  const UI = {
    en: {
      title: 'Cheats explained', spot: 'How to spot it:', flagged: 'Norvane flags this one by itself.',
      blatant: 'Blatant', closet: 'Closet',
      blatantNote: 'impossible on a normal client, easy to see',
      closetNote: 'made to look legit, check a replay before reporting',
    },
    fr: {
      title: 'Les cheats expliqués', spot: 'Comment le repérer :', flagged: 'Norvane le signale tout seul.',
      blatant: 'Flagrant', closet: 'Discret',
      blatantNote: 'impossible sur un client normal, facile à voir',
      closetNote: "fait pour paraître legit, regardez un replay avant de signaler",
    },
    es: {
      title: 'Los cheats explicados', spot: 'Cómo detectarlo:', flagged: 'Norvane lo marca por sí solo.',
      blatant: 'Descarado', closet: 'Disimulado',
      blatantNote: 'imposible con un cliente normal, fácil de ver',
      closetNote: 'hecho para parecer legit, mira un replay antes de reportar',
    },
    de: {
      title: 'Cheats erklärt', spot: 'So erkennst du ihn:', flagged: 'Norvane markiert diesen von selbst.',
      blatant: 'Offensichtlich', closet: 'Versteckt',
      blatantNote: 'auf einem normalen Client unmöglich, leicht zu sehen',
      closetNote: 'soll legit aussehen, schau dir vor dem Melden ein Replay an',
    },
    pt: {
      title: 'Os cheats explicados', spot: 'Como perceber:', flagged: 'O Norvane marca este sozinho.',
      blatant: 'Descarado', closet: 'Disfarçado',
      blatantNote: 'impossível num cliente normal, fácil de ver',
      closetNote: 'feito para parecer legit, veja um replay antes de denunciar',
    },
    ko: {
      title: '핵 설명', spot: '알아보는 법:', flagged: 'Norvane이 직접 표시합니다.',
      blatant: '노골적', closet: '은밀',
      blatantNote: '일반 클라이언트로는 불가능하며 쉽게 보입니다',
      closetNote: '정상처럼 보이게 만든 핵이니 신고 전에 리플레이를 확인하세요',
    },
    ja: {
      title: 'チートの解説', spot: '見分け方：', flagged: 'Norvaneが自動で検出します。',
      blatant: 'あからさま', closet: '隠れ',
      blatantNote: '普通のクライアントでは不可能で、すぐ分かる',
      closetNote: '正常に見せかけているので、報告の前にリプレイを確認',
    },
    zh: {
      title: '作弊功能详解', spot: '如何识别：', flagged: 'Norvane 会自行标记这一项。',
      blatant: '明显', closet: '隐蔽',
      blatantNote: '普通客户端不可能做到，一眼就能看出',
      closetNote: '伪装得很正常，举报前请先看回放',
    },
  };

  // Per language, per cheat: [what it does, how to spot it], both starting in lower case.
  const TEXT = {
    en: {
      killaura: ["hits the players around it by itself, even ones it isn't looking at.", 'hits while looking away, perfect hits on several players, spinning around.'],
      omnisprint: ['sprints in every direction, even backwards and sideways.', 'full sprint speed and sprint particles while walking backwards.'],
      speed: ['moves much faster than sprinting allows.', 'outruns sprinting players with no Speed potion, often in small hops.'],
      fly: ['flies through the air without falling.', 'floats over the void or rises with no blocks under the feet.'],
      glide: ['falls very slowly, as if gliding.', 'drifts down far slower than a normal fall and crosses gaps mid-air.'],
      airjump: ['jumps again while already in the air.', 'climbs higher with every jump, with nothing to stand on.'],
      longjump: ['jumps much further than a normal jump.', 'clears gaps of many blocks in one leap, often with a boost at the start.'],
      highjump: ['jumps much higher than a normal jump.', 'leaps onto walls and islands several blocks high without bridging.'],
      step: ['walks straight up full blocks like stairs.', 'goes up one or more blocks without jumping.'],
      spider: ['climbs walls like a ladder.', 'slides straight up a flat wall with no ladder or vines.'],
      fastladder: ['climbs ladders and vines much faster than normal.', 'shoots up a ladder in a moment.'],
      jesus: ['walks on water and lava as if on ground.', 'runs across the surface of water without sinking.'],
      noweb: ['moves through cobwebs at full speed.', 'runs through webs meant to trap or slow them.'],
      phase: ['walks through blocks and walls.', 'appears inside a bed defence or passes through walls.'],
      scaffold: ['places blocks under itself while running, faster than hands can bridge.', 'bridges at full speed looking forward or barely down, never misses a block.'],
      tower: ['builds straight up faster than jumping allows.', 'a pillar that grows much faster than one block per jump.'],
      autoblock: ['blocks with the sword by itself between hits.', 'the sword is always raised while it still hits at full speed.'],
      noslow: ['runs at full speed while eating, drinking, blocking or drawing a bow.', 'keeps sprinting while eating a golden apple or blocking with a sword.'],
      bednuker: ['breaks beds through the blocks around them.', 'your bed breaks while its defence is still whole, with the player close by.'],
      nuker: ['breaks every block around it at once.', 'blocks around the player vanish in a circle in an instant.'],
      fastplace: ['places blocks with no delay between them.', 'walls and bridges appear almost at once.'],
      speedmine: ['breaks blocks much faster than the tool allows.', 'end stone or obsidian gone in a blink with a weak pickaxe.'],
      nofall: ['takes no damage from falling.', 'drops from great heights without losing health.'],
      antivoid: ['pulls itself back up when it falls into the void.', 'falls off the edge and snaps back onto the island.'],
      blink: ['holds back its movement and sends it all at once.', 'stands still, then teleports a long way, often onto a bed.'],
      timer: ['speeds up the game for itself.', 'everything the player does looks fast-forwarded: walking, eating, bridging.'],
      cheststealer: ['empties chests in an instant.', 'a chest or ender chest emptied the moment it opens.'],
      invmanager: ['sorts, equips and throws items away by itself.', 'armour put on and junk dropped instantly, even while running.'],
      autoclutch: ['places a block under itself the moment it falls.', 'always saves itself after being knocked off, with perfect timing.'],
      antifireball: ['hits fireballs back by itself.', 'every fireball is sent back at once, even from behind.'],
      reach: ['hits from further than an arm reaches (more than 3 blocks).', "always lands the first hit, from a gap you couldn't hit across."],
      velocity: ['takes little or no knockback.', 'barely moves when hit and never gets combo-locked.'],
      autoclicker: ['clicks for the player, fast and steady.', 'a very high click rate that never drops, even in long fights.'],
      aimassist: ['turns the aim towards players by itself.', 'the crosshair sticks to a target in a smooth, unnatural way.'],
      triggerbot: ['attacks the moment the crosshair is on a player.', 'hits come at the exact instant of aiming, with no wasted clicks.'],
      hitboxes: ['makes the other players easier to hit.', 'lands hits that look like they missed.'],
      criticals: ['turns hits into critical hits without jumping.', 'crit particles on every hit while on the ground.'],
      backtrack: ['hits players where they were a moment ago.', 'lands hits on players who have already moved out of reach.'],
      lagrange: ['lags on purpose so it hits first.', 'seems to stutter and teleport just before every fight.'],
      eagle: ['taps sneak for one tick at every block edge (legit scaffold).', 'fast sneak-bridging where every sneak tap is perfect.'],
      esp: ['sees players through walls.', 'tracks players behind blocks and always knows where you are.'],
      tracers: ['draws lines to every player on the map.', 'heads straight to hidden players, knowing where everyone is.'],
      xray: ['sees ores and blocks through walls.', 'digs straight to hidden beds or to the weak spot of a defence.'],
      freecam: ['moves the camera away from the body to look around.', 'knows what is behind walls while standing still.'],
    },
    fr: {
      killaura: ["frappe tout seul les joueurs autour de lui, même ceux qu'il ne regarde pas.", 'frappe en regardant ailleurs, touche parfaitement plusieurs joueurs, tourne sur lui-même.'],
      omnisprint: ['sprinte dans toutes les directions, même en arrière et sur le côté.', 'vitesse de sprint et particules de sprint en marchant en arrière.'],
      speed: ['se déplace bien plus vite que le sprint ne le permet.', 'distance des joueurs qui sprintent sans potion de Speed, souvent par petits sauts.'],
      fly: ['vole dans les airs sans tomber.', 'flotte au-dessus du vide ou monte sans aucun bloc sous les pieds.'],
      glide: ['tombe très lentement, comme en planant.', 'descend bien plus lentement qu\'une chute normale et traverse des trous en plein air.'],
      airjump: ['saute de nouveau alors qu\'il est déjà en l\'air.', 'monte plus haut à chaque saut, sans rien sous les pieds.'],
      longjump: ['saute bien plus loin qu\'un saut normal.', 'franchit des trous de plusieurs blocs d\'un seul bond, souvent avec un élan au départ.'],
      highjump: ['saute bien plus haut qu\'un saut normal.', 'bondit sur des murs et des îles de plusieurs blocs de haut sans faire de pont.'],
      step: ['monte des blocs entiers en marchant, comme des marches.', 'monte d\'un bloc ou plus sans sauter.'],
      spider: ['grimpe aux murs comme à une échelle.', 'glisse tout droit le long d\'un mur lisse sans échelle ni lianes.'],
      fastladder: ['grimpe aux échelles et aux lianes bien plus vite que la normale.', 'file en haut d\'une échelle en un instant.'],
      jesus: ['marche sur l\'eau et la lave comme sur le sol.', 'court à la surface de l\'eau sans couler.'],
      noweb: ['traverse les toiles d\'araignée à pleine vitesse.', 'passe à travers des toiles censées le piéger ou le ralentir.'],
      phase: ['traverse les blocs et les murs.', 'apparaît à l\'intérieur d\'une défense de lit ou passe à travers les murs.'],
      scaffold: ['pose des blocs sous lui en courant, plus vite qu\'on ne peut faire un pont à la main.', 'fait un pont à pleine vitesse en regardant devant ou à peine vers le bas, sans jamais rater un bloc.'],
      tower: ['construit tout droit vers le haut plus vite que les sauts ne le permettent.', 'un pilier qui monte bien plus vite qu\'un bloc par saut.'],
      autoblock: ['bloque tout seul avec l\'épée entre les coups.', 'l\'épée est toujours levée alors qu\'il frappe encore à pleine vitesse.'],
      noslow: ['court à pleine vitesse en mangeant, en buvant, en bloquant ou en bandant un arc.', 'continue de sprinter en mangeant une pomme dorée ou en bloquant avec une épée.'],
      bednuker: ['casse les lits à travers les blocs qui les entourent.', 'votre lit casse alors que sa défense est encore intacte, avec le joueur tout près.'],
      nuker: ['casse d\'un coup tous les blocs autour de lui.', 'les blocs autour du joueur disparaissent en cercle en un instant.'],
      fastplace: ['pose des blocs sans aucun délai entre eux.', 'les murs et les ponts apparaissent presque d\'un coup.'],
      speedmine: ['casse les blocs bien plus vite que l\'outil ne le permet.', 'de l\'end stone ou de l\'obsidienne qui disparaît en un clin d\'œil avec une pioche faible.'],
      nofall: ['ne prend aucun dégât de chute.', 'tombe de très haut sans perdre de vie.'],
      antivoid: ['se remet en haut tout seul quand il tombe dans le vide.', 'tombe du bord et revient d\'un coup sur l\'île.'],
      blink: ['retient ses mouvements et les envoie tous d\'un coup.', 'reste immobile, puis se téléporte loin, souvent sur un lit.'],
      timer: ['accélère le jeu pour lui seul.', 'tout ce que fait le joueur semble en avance rapide : marcher, manger, faire un pont.'],
      cheststealer: ['vide les coffres en un instant.', 'un coffre ou un coffre de l\'Ender vidé à la seconde où il s\'ouvre.'],
      invmanager: ['trie, équipe et jette les objets tout seul.', 'armure enfilée et objets inutiles jetés instantanément, même en courant.'],
      autoclutch: ['pose un bloc sous lui dès qu\'il tombe.', 'se rattrape toujours après avoir été éjecté, avec un timing parfait.'],
      antifireball: ['renvoie les boules de feu tout seul.', 'chaque boule de feu est renvoyée aussitôt, même venant de derrière.'],
      reach: ['frappe de plus loin que le bras ne porte (plus de 3 blocs).', 'place toujours le premier coup, depuis une distance où vous ne pourriez pas frapper.'],
      velocity: ['subit peu ou pas de recul.', 'bouge à peine quand il est frappé et ne se fait jamais enchaîner.'],
      autoclicker: ['clique à la place du joueur, vite et régulièrement.', 'une cadence de clics très élevée qui ne baisse jamais, même dans les longs combats.'],
      aimassist: ['tourne la visée vers les joueurs tout seul.', 'le viseur colle à une cible de façon fluide et peu naturelle.'],
      triggerbot: ['attaque dès que le viseur est sur un joueur.', 'les coups partent à l\'instant exact où il vise, sans aucun clic perdu.'],
      hitboxes: ['rend les autres joueurs plus faciles à toucher.', 'place des coups qui semblent avoir raté.'],
      criticals: ['transforme les coups en coups critiques sans sauter.', 'des particules de coup critique à chaque coup en restant au sol.'],
      backtrack: ['frappe les joueurs là où ils étaient un instant plus tôt.', 'touche des joueurs déjà sortis de sa portée.'],
      lagrange: ['lague exprès pour frapper en premier.', 'semble saccader et se téléporter juste avant chaque combat.'],
      eagle: ['s\'accroupit pendant un tick à chaque bord de bloc (scaffold « legit »).', 'un pont accroupi rapide où chaque accroupissement est parfait.'],
      esp: ['voit les joueurs à travers les murs.', 'suit les joueurs derrière les blocs et sait toujours où vous êtes.'],
      tracers: ['trace des lignes vers chaque joueur de la carte.', 'va droit vers des joueurs cachés, sachant où est chacun.'],
      xray: ['voit les minerais et les blocs à travers les murs.', 'creuse droit vers des lits cachés ou le point faible d\'une défense.'],
      freecam: ['éloigne la caméra du corps pour regarder autour.', 'sait ce qu\'il y a derrière les murs sans bouger.'],
    },
    es: {
      killaura: ['golpea solo a los jugadores que tiene cerca, incluso a los que no está mirando.', 'golpea mirando hacia otro lado, acierta perfecto a varios jugadores, gira sobre sí mismo.'],
      omnisprint: ['esprinta en cualquier dirección, incluso hacia atrás y de lado.', 'velocidad de sprint y partículas de sprint mientras camina hacia atrás.'],
      speed: ['se mueve mucho más rápido de lo que permite esprintar.', 'deja atrás a jugadores que esprintan sin poción de Speed, a menudo a saltitos.'],
      fly: ['vuela por el aire sin caer.', 'flota sobre el vacío o sube sin bloques bajo los pies.'],
      glide: ['cae muy despacio, como si planeara.', 'baja mucho más lento que una caída normal y cruza huecos en el aire.'],
      airjump: ['vuelve a saltar cuando ya está en el aire.', 'sube más con cada salto, sin nada donde apoyarse.'],
      longjump: ['salta mucho más lejos que un salto normal.', 'cruza huecos de muchos bloques de un salto, a menudo con un impulso al empezar.'],
      highjump: ['salta mucho más alto que un salto normal.', 'sube de un salto a muros e islas de varios bloques de alto sin hacer puente.'],
      step: ['sube bloques enteros caminando, como si fueran escalones.', 'sube uno o más bloques sin saltar.'],
      spider: ['trepa paredes como si fueran escaleras de mano.', 'sube recto por una pared lisa sin escaleras ni enredaderas.'],
      fastladder: ['sube escaleras de mano y enredaderas mucho más rápido de lo normal.', 'sube una escalera en un instante.'],
      jesus: ['camina sobre el agua y la lava como si fuera suelo.', 'corre por la superficie del agua sin hundirse.'],
      noweb: ['atraviesa telarañas a toda velocidad.', 'pasa por telarañas puestas para atraparlo o frenarlo.'],
      phase: ['atraviesa bloques y paredes.', 'aparece dentro de la defensa de una cama o pasa a través de paredes.'],
      scaffold: ['pone bloques bajo sus pies mientras corre, más rápido de lo que se puede hacer puente a mano.', 'hace puente a toda velocidad mirando al frente o apenas hacia abajo, sin fallar nunca un bloque.'],
      tower: ['construye hacia arriba más rápido de lo que permiten los saltos.', 'un pilar que crece mucho más rápido que un bloque por salto.'],
      autoblock: ['bloquea solo con la espada entre golpe y golpe.', 'la espada siempre está levantada mientras sigue golpeando a toda velocidad.'],
      noslow: ['corre a toda velocidad mientras come, bebe, bloquea o tensa un arco.', 'sigue esprintando mientras come una manzana dorada o bloquea con la espada.'],
      bednuker: ['rompe camas a través de los bloques que las rodean.', 'tu cama se rompe con la defensa aún entera y el jugador cerca.'],
      nuker: ['rompe de golpe todos los bloques a su alrededor.', 'los bloques alrededor del jugador desaparecen en círculo en un instante.'],
      fastplace: ['pone bloques sin ninguna pausa entre ellos.', 'muros y puentes aparecen casi de golpe.'],
      speedmine: ['rompe bloques mucho más rápido de lo que permite la herramienta.', 'piedra del End u obsidiana que desaparece en un momento con un pico débil.'],
      nofall: ['no recibe daño por caída.', 'cae desde mucha altura sin perder vida.'],
      antivoid: ['se vuelve a subir solo cuando cae al vacío.', 'cae por el borde y vuelve de golpe a la isla.'],
      blink: ['retiene sus movimientos y los envía todos de una vez.', 'se queda quieto y luego se teletransporta lejos, a menudo encima de una cama.'],
      timer: ['acelera el juego solo para él.', 'todo lo que hace parece ir en cámara rápida: caminar, comer, hacer puente.'],
      cheststealer: ['vacía cofres en un instante.', 'un cofre o cofre del End vaciado en cuanto se abre.'],
      invmanager: ['ordena, equipa y tira objetos solo.', 'se pone la armadura y tira lo inútil al instante, incluso corriendo.'],
      autoclutch: ['pone un bloque bajo sus pies en cuanto cae.', 'siempre se salva después de que lo tiren, con un timing perfecto.'],
      antifireball: ['devuelve las bolas de fuego solo.', 'cada bola de fuego vuelve al instante, incluso desde atrás.'],
      reach: ['golpea desde más lejos de lo que alcanza el brazo (más de 3 bloques).', 'siempre da el primer golpe, desde una distancia a la que tú no llegarías.'],
      velocity: ['recibe poco o ningún empuje.', 'apenas se mueve al recibir golpes y nunca le hacen combo.'],
      autoclicker: ['hace clic por el jugador, rápido y constante.', 'un ritmo de clics muy alto que nunca baja, incluso en peleas largas.'],
      aimassist: ['gira la mira hacia los jugadores solo.', 'la mira se pega a un objetivo de forma suave y poco natural.'],
      triggerbot: ['ataca en cuanto la mira está sobre un jugador.', 'los golpes salen justo en el instante de apuntar, sin clics perdidos.'],
      hitboxes: ['hace que los demás jugadores sean más fáciles de golpear.', 'acierta golpes que parecían fallados.'],
      criticals: ['convierte los golpes en críticos sin saltar.', 'partículas de crítico en cada golpe estando en el suelo.'],
      backtrack: ['golpea a los jugadores donde estaban hace un momento.', 'acierta a jugadores que ya se salieron de su alcance.'],
      lagrange: ['se pone lag a propósito para golpear primero.', 'parece trabarse y teletransportarse justo antes de cada pelea.'],
      eagle: ['se agacha un tick en cada borde de bloque (scaffold «legit»).', 'puente agachado rápido en el que cada agachada es perfecta.'],
      esp: ['ve a los jugadores a través de las paredes.', 'sigue a jugadores detrás de bloques y siempre sabe dónde estás.'],
      tracers: ['dibuja líneas hacia cada jugador del mapa.', 'va directo a jugadores escondidos, sabiendo dónde está cada uno.'],
      xray: ['ve menas y bloques a través de las paredes.', 'cava directo a camas escondidas o al punto débil de una defensa.'],
      freecam: ['separa la cámara del cuerpo para mirar alrededor.', 'sabe qué hay detrás de las paredes sin moverse.'],
    },
    de: {
      killaura: ['schlägt von selbst die Spieler um sich herum, auch die, die er nicht ansieht.', 'schlägt, während er wegschaut, trifft mehrere Spieler perfekt, dreht sich im Kreis.'],
      omnisprint: ['sprintet in jede Richtung, sogar rückwärts und seitwärts.', 'volles Sprinttempo und Sprintpartikel beim Rückwärtslaufen.'],
      speed: ['bewegt sich viel schneller, als Sprinten erlaubt.', 'läuft sprintenden Spielern ohne Speed-Trank davon, oft in kleinen Hüpfern.'],
      fly: ['fliegt durch die Luft, ohne zu fallen.', 'schwebt über dem Void oder steigt ohne Blöcke unter den Füßen.'],
      glide: ['fällt sehr langsam, wie im Gleitflug.', 'sinkt viel langsamer als bei einem normalen Fall und überquert Lücken in der Luft.'],
      airjump: ['springt erneut, obwohl er schon in der Luft ist.', 'kommt mit jedem Sprung höher, ohne etwas unter den Füßen.'],
      longjump: ['springt viel weiter als ein normaler Sprung.', 'überwindet Lücken von vielen Blöcken mit einem Satz, oft mit einem Schub am Anfang.'],
      highjump: ['springt viel höher als ein normaler Sprung.', 'springt ohne Brücke auf Mauern und Inseln, die mehrere Blöcke hoch sind.'],
      step: ['geht ganze Blöcke hoch wie Treppenstufen.', 'steigt einen oder mehr Blöcke hoch, ohne zu springen.'],
      spider: ['klettert Wände hoch wie eine Leiter.', 'gleitet an einer glatten Wand ohne Leiter oder Ranken gerade nach oben.'],
      fastladder: ['klettert Leitern und Ranken viel schneller als normal.', 'schießt in einem Augenblick eine Leiter hoch.'],
      jesus: ['läuft auf Wasser und Lava wie auf festem Boden.', 'rennt über die Wasseroberfläche, ohne zu versinken.'],
      noweb: ['bewegt sich mit vollem Tempo durch Spinnweben.', 'rennt durch Spinnweben, die ihn fangen oder bremsen sollten.'],
      phase: ['läuft durch Blöcke und Wände.', 'taucht mitten in einer Bettverteidigung auf oder geht durch Wände.'],
      scaffold: ['setzt beim Laufen Blöcke unter sich, schneller als man von Hand bridgen kann.', 'bridged mit vollem Tempo, schaut nach vorn oder kaum nach unten und verfehlt nie einen Block.'],
      tower: ['baut schneller gerade nach oben, als Springen erlaubt.', 'eine Säule, die viel schneller wächst als ein Block pro Sprung.'],
      autoblock: ['blockt zwischen den Schlägen von selbst mit dem Schwert.', 'das Schwert ist immer erhoben, während er weiter mit vollem Tempo schlägt.'],
      noslow: ['läuft mit vollem Tempo, während er isst, trinkt, blockt oder einen Bogen spannt.', 'sprintet weiter, während er einen goldenen Apfel isst oder mit dem Schwert blockt.'],
      bednuker: ['zerstört Betten durch die Blöcke um sie herum.', 'dein Bett geht kaputt, obwohl die Verteidigung noch ganz ist, mit dem Spieler in der Nähe.'],
      nuker: ['zerstört alle Blöcke um sich herum auf einmal.', 'die Blöcke um den Spieler verschwinden in einem Kreis im selben Augenblick.'],
      fastplace: ['setzt Blöcke ohne Pause dazwischen.', 'die Wände und Brücken erscheinen fast auf einmal.'],
      speedmine: ['baut Blöcke viel schneller ab, als das Werkzeug erlaubt.', 'mit einer schwachen Spitzhacke ist Endstein oder Obsidian im Nu weg.'],
      nofall: ['nimmt keinen Fallschaden.', 'fällt aus großer Höhe, ohne Leben zu verlieren.'],
      antivoid: ['zieht sich selbst wieder hoch, wenn er in den Void fällt.', 'fällt über die Kante und ist plötzlich wieder auf der Insel.'],
      blink: ['hält seine Bewegungen zurück und schickt sie alle auf einmal.', 'steht still und teleportiert sich dann weit weg, oft auf ein Bett.'],
      timer: ['beschleunigt das Spiel nur für sich.', 'alles, was der Spieler tut, wirkt wie im Schnelldurchlauf: laufen, essen, bridgen.'],
      cheststealer: ['leert Truhen in einem Augenblick.', 'eine Truhe oder Endertruhe ist leer, sobald sie sich öffnet.'],
      invmanager: ['sortiert, rüstet aus und wirft Items von selbst weg.', 'zieht Rüstung sofort an und wirft Müll weg, sogar beim Laufen.'],
      autoclutch: ['setzt einen Block unter sich, sobald er fällt.', 'rettet sich nach einem Rückstoß immer, mit perfektem Timing.'],
      antifireball: ['schlägt Feuerbälle von selbst zurück.', 'jeder Feuerball fliegt sofort zurück, sogar von hinten.'],
      reach: ['schlägt von weiter weg, als ein Arm reicht (mehr als 3 Blöcke).', 'landet immer den ersten Treffer, aus einer Entfernung, aus der du nicht treffen könntest.'],
      velocity: ['bekommt wenig oder gar keinen Rückstoß.', 'bewegt sich bei Treffern kaum und wird nie in eine Combo genommen.'],
      autoclicker: ['klickt für den Spieler, schnell und gleichmäßig.', 'eine sehr hohe Klickrate, die nie sinkt, auch in langen Kämpfen.'],
      aimassist: ['dreht das Zielen von selbst zu Spielern hin.', 'das Fadenkreuz klebt auf sanfte, unnatürliche Weise an einem Ziel.'],
      triggerbot: ['greift an, sobald das Fadenkreuz auf einem Spieler ist.', 'die Treffer kommen genau im Moment des Zielens, ohne verschwendete Klicks.'],
      hitboxes: ['macht die anderen Spieler leichter zu treffen.', 'landet Treffer, die eigentlich danebengingen.'],
      criticals: ['macht Schläge zu kritischen Treffern, ohne zu springen.', 'zeigt bei jedem Schlag Kritpartikel, obwohl er am Boden steht.'],
      backtrack: ['trifft Spieler dort, wo sie vor einem Moment waren.', 'trifft Spieler, die schon außer Reichweite sind.'],
      lagrange: ['laggt absichtlich, um zuerst zu treffen.', 'scheint kurz vor jedem Kampf zu ruckeln und sich zu teleportieren.'],
      eagle: ['schleicht an jeder Blockkante für einen Tick (legit Scaffold).', 'schnelles Sneak-Bridging, bei dem jedes Schleichen perfekt sitzt.'],
      esp: ['sieht Spieler durch Wände.', 'verfolgt Spieler hinter Blöcken und weiß immer, wo du bist.'],
      tracers: ['zeichnet Linien zu jedem Spieler auf der Karte.', 'geht direkt zu versteckten Spielern und weiß, wo alle sind.'],
      xray: ['sieht Erze und Blöcke durch Wände.', 'gräbt direkt zu versteckten Betten oder zur Schwachstelle einer Verteidigung.'],
      freecam: ['löst die Kamera vom Körper, um sich umzusehen.', 'weiß, was hinter Wänden ist, während er stillsteht.'],
    },
    pt: {
      killaura: ['bate sozinho nos jogadores ao redor, até nos que não está olhando.', 'bate olhando para outro lado, acerta vários jogadores com perfeição, fica girando.'],
      omnisprint: ['corre em sprint para qualquer direção, até para trás e para os lados.', 'velocidade de sprint e partículas de sprint andando para trás.'],
      speed: ['anda muito mais rápido do que o sprint permite.', 'deixa para trás jogadores em sprint sem poção de Speed, muitas vezes em pulinhos.'],
      fly: ['voa pelo ar sem cair.', 'flutua sobre o void ou sobe sem nenhum bloco sob os pés.'],
      glide: ['cai muito devagar, como se planasse.', 'desce bem mais devagar que uma queda normal e atravessa buracos no ar.'],
      airjump: ['pula de novo quando já está no ar.', 'sobe mais a cada pulo, sem nada onde pisar.'],
      longjump: ['pula muito mais longe que um pulo normal.', 'atravessa buracos de muitos blocos em um salto, muitas vezes com um impulso no começo.'],
      highjump: ['pula muito mais alto que um pulo normal.', 'salta para muros e ilhas de vários blocos de altura sem fazer ponte.'],
      step: ['sobe blocos inteiros andando, como degraus.', 'sobe um ou mais blocos sem pular.'],
      spider: ['escala paredes como se fossem escadas.', 'desliza reto para cima em uma parede lisa sem escada nem trepadeira.'],
      fastladder: ['sobe escadas e trepadeiras muito mais rápido que o normal.', 'sobe uma escada num instante.'],
      jesus: ['anda sobre água e lava como se fosse chão.', 'corre pela superfície da água sem afundar.'],
      noweb: ['atravessa teias de aranha em velocidade máxima.', 'passa por teias colocadas para prender ou atrasar.'],
      phase: ['atravessa blocos e paredes.', 'aparece dentro da defesa de uma cama ou passa através de paredes.'],
      scaffold: ['coloca blocos embaixo de si enquanto corre, mais rápido do que dá para fazer ponte com as mãos.', 'faz ponte em velocidade máxima olhando para frente ou quase nada para baixo, sem nunca errar um bloco.'],
      tower: ['constrói reto para cima mais rápido do que os pulos permitem.', 'um pilar que cresce muito mais rápido que um bloco por pulo.'],
      autoblock: ['bloqueia sozinho com a espada entre os golpes.', 'a espada está sempre levantada enquanto ainda bate em velocidade máxima.'],
      noslow: ['corre em velocidade máxima comendo, bebendo, bloqueando ou puxando um arco.', 'continua em sprint comendo uma maçã dourada ou bloqueando com a espada.'],
      bednuker: ['quebra camas através dos blocos ao redor.', 'sua cama quebra com a defesa ainda inteira e o jogador por perto.'],
      nuker: ['quebra todos os blocos ao redor de uma vez.', 'os blocos em volta do jogador somem em círculo num instante.'],
      fastplace: ['coloca blocos sem nenhum intervalo entre eles.', 'paredes e pontes aparecem quase de uma vez.'],
      speedmine: ['quebra blocos muito mais rápido do que a ferramenta permite.', 'end stone ou obsidiana some num piscar de olhos com uma picareta fraca.'],
      nofall: ['não leva dano de queda.', 'cai de grandes alturas sem perder vida.'],
      antivoid: ['se puxa de volta para cima quando cai no void.', 'cai da borda e volta de repente para a ilha.'],
      blink: ['segura os próprios movimentos e envia tudo de uma vez.', 'fica parado e depois se teleporta para longe, muitas vezes em cima de uma cama.'],
      timer: ['acelera o jogo só para si.', 'tudo o que o jogador faz parece acelerado: andar, comer, fazer ponte.'],
      cheststealer: ['esvazia baús num instante.', 'um baú ou baú do End esvaziado no momento em que abre.'],
      invmanager: ['organiza, equipa e joga itens fora sozinho.', 'armadura vestida e lixo jogado fora na hora, até correndo.'],
      autoclutch: ['coloca um bloco embaixo de si no momento em que cai.', 'sempre se salva depois de ser derrubado, com timing perfeito.'],
      antifireball: ['rebate bolas de fogo sozinho.', 'toda bola de fogo volta na hora, até vindo de trás.'],
      reach: ['bate de mais longe do que o braço alcança (mais de 3 blocos).', 'sempre acerta o primeiro golpe, de uma distância de onde você não conseguiria bater.'],
      velocity: ['leva pouco ou nenhum knockback.', 'quase não se mexe ao levar golpes e nunca toma combo.'],
      autoclicker: ['clica pelo jogador, rápido e constante.', 'uma taxa de cliques muito alta que nunca cai, mesmo em lutas longas.'],
      aimassist: ['vira a mira para os jogadores sozinho.', 'a mira gruda em um alvo de um jeito suave e nada natural.'],
      triggerbot: ['ataca assim que a mira está em um jogador.', 'os golpes saem no instante exato da mira, sem nenhum clique perdido.'],
      hitboxes: ['deixa os outros jogadores mais fáceis de acertar.', 'acerta golpes que pareciam ter errado.'],
      criticals: ['transforma golpes em críticos sem pular.', 'partículas de crítico em todo golpe estando no chão.'],
      backtrack: ['acerta os jogadores onde eles estavam um instante antes.', 'acerta jogadores que já saíram do alcance.'],
      lagrange: ['dá lag de propósito para bater primeiro.', 'parece travar e se teleportar logo antes de cada luta.'],
      eagle: ['agacha por um tick em cada borda de bloco (scaffold legit).', 'ponte agachada rápida em que cada agachada é perfeita.'],
      esp: ['vê jogadores através das paredes.', 'segue jogadores atrás de blocos e sempre sabe onde você está.'],
      tracers: ['desenha linhas até cada jogador do mapa.', 'vai direto a jogadores escondidos, sabendo onde todo mundo está.'],
      xray: ['vê minérios e blocos através das paredes.', 'cava direto até camas escondidas ou o ponto fraco de uma defesa.'],
      freecam: ['solta a câmera do corpo para olhar em volta.', 'sabe o que há atrás das paredes sem sair do lugar.'],
    },
    ko: {
      killaura: ['보고 있지 않은 플레이어까지 주변 플레이어를 저절로 때립니다.', '다른 곳을 보면서 때리고, 여러 명을 완벽하게 맞히고, 빙글빙글 돕니다.'],
      omnisprint: ['뒤나 옆으로도 모든 방향으로 달립니다.', '뒤로 걸으면서도 달리기 속도와 달리기 파티클이 보입니다.'],
      speed: ['달리기로 가능한 것보다 훨씬 빠르게 움직입니다.', '신속 포션 없이 달리는 플레이어를 앞지르며, 종종 작게 통통 뜁니다.'],
      fly: ['떨어지지 않고 공중을 날아다닙니다.', '발밑에 블록 없이 공허 위에 떠 있거나 위로 올라갑니다.'],
      glide: ['활공하듯 아주 천천히 떨어집니다.', '보통 낙하보다 훨씬 느리게 내려오며 공중에서 틈을 건넙니다.'],
      airjump: ['이미 공중에 있는데 다시 점프합니다.', '밟을 것이 없는데도 점프할 때마다 더 높이 올라갑니다.'],
      longjump: ['보통 점프보다 훨씬 멀리 뜁니다.', '여러 블록 너비의 틈을 한 번에 넘으며, 처음에 가속이 붙는 경우가 많습니다.'],
      highjump: ['보통 점프보다 훨씬 높이 뜁니다.', '다리를 놓지 않고 몇 블록 높이의 벽이나 섬 위로 뛰어오릅니다.'],
      step: ['계단처럼 블록 한 칸을 걸어서 올라갑니다.', '점프하지 않고 한 칸 이상을 올라갑니다.'],
      spider: ['사다리처럼 벽을 타고 올라갑니다.', '사다리나 덩굴 없는 평평한 벽을 곧장 미끄러지듯 올라갑니다.'],
      fastladder: ['사다리와 덩굴을 보통보다 훨씬 빠르게 오릅니다.', '사다리를 순식간에 올라갑니다.'],
      jesus: ['물과 용암 위를 땅처럼 걷습니다.', '가라앉지 않고 물 표면을 달려 건넙니다.'],
      noweb: ['거미줄 속에서도 최고 속도로 움직입니다.', '붙잡거나 느리게 하려고 둔 거미줄을 그냥 뚫고 달립니다.'],
      phase: ['블록과 벽을 통과해 걷습니다.', '침대 방어 안에 갑자기 나타나거나 벽을 통과합니다.'],
      scaffold: ['달리면서 손으로 다리를 놓는 것보다 빠르게 발밑에 블록을 놓습니다.', '앞을 보거나 아래를 거의 보지 않고 최고 속도로 다리를 놓으며 블록을 절대 놓치지 않습니다.'],
      tower: ['점프로 가능한 것보다 빠르게 위로 곧장 쌓아 올립니다.', '점프 한 번에 한 블록보다 훨씬 빠르게 자라는 기둥.'],
      autoblock: ['공격 사이사이에 저절로 검으로 막습니다.', '최고 속도로 계속 때리는데도 검이 항상 막는 자세입니다.'],
      noslow: ['먹거나 마시거나 막거나 활을 당기면서도 최고 속도로 달립니다.', '황금 사과를 먹거나 검으로 막으면서도 계속 달립니다.'],
      bednuker: ['주변 블록을 뚫고 침대를 부숩니다.', '방어가 멀쩡한데 침대가 부서지고, 그 플레이어가 근처에 있습니다.'],
      nuker: ['주변 블록을 한꺼번에 모두 부숩니다.', '플레이어 주변 블록이 순식간에 원 모양으로 사라집니다.'],
      fastplace: ['블록 사이에 지연 없이 블록을 놓습니다.', '벽과 다리가 거의 한 번에 생깁니다.'],
      speedmine: ['도구로 가능한 것보다 훨씬 빠르게 블록을 부숩니다.', '약한 곡괭이로 엔드 스톤이나 흑요석을 눈 깜짝할 새에 부숩니다.'],
      nofall: ['낙하 피해를 받지 않습니다.', '아주 높은 곳에서 떨어져도 체력이 줄지 않습니다.'],
      antivoid: ['공허에 떨어지면 저절로 다시 올라옵니다.', '가장자리에서 떨어졌다가 섬으로 휙 돌아옵니다.'],
      blink: ['움직임을 모아 두었다가 한꺼번에 보냅니다.', '가만히 서 있다가 멀리 순간이동하며, 침대 위로 가는 경우가 많습니다.'],
      timer: ['자기만 게임 속도를 높입니다.', '걷기, 먹기, 다리 놓기 등 모든 행동이 빨리 감기처럼 보입니다.'],
      cheststealer: ['상자를 순식간에 비웁니다.', '상자나 엔더 상자가 열리자마자 비워집니다.'],
      invmanager: ['아이템을 저절로 정리하고 장착하고 버립니다.', '달리는 중에도 갑옷을 바로 입고 쓸모없는 아이템을 즉시 버립니다.'],
      autoclutch: ['떨어지는 순간 발밑에 블록을 놓습니다.', '밀려 떨어진 뒤에도 완벽한 타이밍으로 항상 살아납니다.'],
      antifireball: ['화염구를 저절로 되받아칩니다.', '뒤에서 오는 것까지 모든 화염구를 즉시 되돌려 보냅니다.'],
      reach: ['팔이 닿는 거리(3블록)보다 멀리서 때립니다.', '내가 때릴 수 없는 거리에서 항상 첫 타를 맞힙니다.'],
      velocity: ['넉백을 거의 또는 전혀 받지 않습니다.', '맞아도 거의 밀리지 않고 콤보에 절대 갇히지 않습니다.'],
      autoclicker: ['플레이어 대신 빠르고 일정하게 클릭합니다.', '긴 싸움에서도 절대 떨어지지 않는 매우 높은 클릭 속도.'],
      aimassist: ['조준을 저절로 플레이어 쪽으로 돌립니다.', '조준점이 부드럽고 부자연스럽게 대상에 달라붙습니다.'],
      triggerbot: ['조준점이 플레이어에 닿는 순간 공격합니다.', '헛클릭 없이 조준하는 바로 그 순간에 공격이 나갑니다.'],
      hitboxes: ['다른 플레이어를 더 쉽게 맞히게 합니다.', '빗나간 것처럼 보이는 공격이 맞습니다.'],
      criticals: ['점프하지 않고 공격을 치명타로 만듭니다.', '땅에 서 있는데도 공격마다 치명타 파티클이 보입니다.'],
      backtrack: ['조금 전에 있던 위치의 플레이어를 때립니다.', '이미 사거리 밖으로 나간 플레이어를 맞힙니다.'],
      lagrange: ['먼저 때리려고 일부러 렉을 일으킵니다.', '싸움 직전마다 끊기고 순간이동하는 것처럼 보입니다.'],
      eagle: ['블록 가장자리마다 한 틱 동안 웅크립니다(레짓 스캐폴드).', '웅크리기가 매번 완벽한 빠른 웅크리기 다리 놓기.'],
      esp: ['벽 너머의 플레이어를 봅니다.', '블록 뒤의 플레이어를 따라가며 항상 내 위치를 압니다.'],
      tracers: ['맵의 모든 플레이어에게 선을 그립니다.', '모두의 위치를 알고 숨은 플레이어에게 곧장 갑니다.'],
      xray: ['벽 너머의 광석과 블록을 봅니다.', '숨겨진 침대나 방어의 약한 곳으로 곧장 파고듭니다.'],
      freecam: ['주변을 보려고 카메라를 몸에서 떼어 움직입니다.', '가만히 서서도 벽 뒤에 무엇이 있는지 압니다.'],
    },
    ja: {
      killaura: ['見ていない相手も含め、周りのプレイヤーを自動で攻撃します。', 'よそを向いたまま攻撃し、複数のプレイヤーに完璧に当て、ぐるぐる回ります。'],
      omnisprint: ['後ろや横も含め、どの方向にもダッシュします。', '後ろ向きに歩いているのにダッシュの速さとダッシュのパーティクルが出ます。'],
      speed: ['ダッシュで出せるよりずっと速く動きます。', '移動速度上昇のポーションなしでダッシュ中のプレイヤーを追い抜き、小刻みに跳ねることが多いです。'],
      fly: ['落ちずに空中を飛びます。', '足元にブロックがないのに奈落の上に浮いたり上昇したりします。'],
      glide: ['滑空するようにとてもゆっくり落ちます。', '普通の落下よりずっと遅く降り、空中で隙間を渡ります。'],
      airjump: ['空中にいるのにもう一度ジャンプします。', '足場がないのにジャンプするたびに高く上がります。'],
      longjump: ['普通のジャンプよりずっと遠くへ跳びます。', '何ブロックもの隙間を一跳びで越え、最初に勢いがつくことが多いです。'],
      highjump: ['普通のジャンプよりずっと高く跳びます。', '橋を架けずに数ブロックの高さの壁や島に跳び乗ります。'],
      step: ['階段のように1ブロックを歩いて上ります。', 'ジャンプせずに1ブロック以上上ります。'],
      spider: ['はしごのように壁を登ります。', 'はしごもツタもない平らな壁をまっすぐ上っていきます。'],
      fastladder: ['はしごやツタを普通よりずっと速く登ります。', 'はしごを一瞬で駆け上がります。'],
      jesus: ['水や溶岩の上を地面のように歩きます。', '沈まずに水面を走って渡ります。'],
      noweb: ['クモの巣の中を全速力で進みます。', '捕まえたり遅くしたりするための巣をそのまま走り抜けます。'],
      phase: ['ブロックや壁をすり抜けます。', 'ベッドの防衛の中に現れたり、壁を通り抜けたりします。'],
      scaffold: ['走りながら、手で橋を架けるより速く足元にブロックを置きます。', '前を向いたまま、またはほとんど下を見ずに全速で橋を架け、ブロックを一度も外しません。'],
      tower: ['ジャンプで可能なより速くまっすぐ上に積み上げます。', '1ジャンプ1ブロックよりずっと速く伸びる柱。'],
      autoblock: ['攻撃の合間に自動で剣をガードします。', '全速で攻撃し続けているのに剣がずっと構えられています。'],
      noslow: ['食べる、飲む、ガードする、弓を引く間も全速で走ります。', '金のリンゴを食べたり剣でガードしたりしながらダッシュし続けます。'],
      bednuker: ['周りのブロック越しにベッドを壊します。', '防衛がまだ無傷なのにベッドが壊れ、そのプレイヤーが近くにいます。'],
      nuker: ['周りのブロックを一度に全部壊します。', 'プレイヤーの周りのブロックが一瞬で円形に消えます。'],
      fastplace: ['間を置かずにブロックを置きます。', '壁や橋がほぼ一瞬で現れます。'],
      speedmine: ['道具で可能なよりずっと速くブロックを壊します。', '弱いツルハシでエンドストーンや黒曜石が一瞬で消えます。'],
      nofall: ['落下ダメージを受けません。', 'とても高い所から落ちても体力が減りません。'],
      antivoid: ['奈落に落ちると自動で戻ってきます。', '端から落ちたのに島へぱっと戻ります。'],
      blink: ['動きをため込んでまとめて送ります。', 'じっとしていたかと思うと遠くへテレポートし、ベッドの上に来ることが多いです。'],
      timer: ['自分だけゲームの速度を上げます。', '歩く、食べる、橋を架けるなど、すべての動きが早送りに見えます。'],
      cheststealer: ['チェストを一瞬で空にします。', 'チェストやエンダーチェストが開いた瞬間に空になります。'],
      invmanager: ['アイテムを自動で整理、装備、捨てます。', '走りながらでも防具を即座に着て、不要なアイテムをすぐ捨てます。'],
      autoclutch: ['落ちた瞬間に足元にブロックを置きます。', 'ノックバックで落とされても完璧なタイミングで必ず助かります。'],
      antifireball: ['ファイヤーボールを自動で打ち返します。', '後ろからのものも含め、すべてのファイヤーボールを即座に打ち返します。'],
      reach: ['腕の届く距離（3ブロック）より遠くから攻撃します。', 'あなたが届かない距離から、いつも先に攻撃を当てます。'],
      velocity: ['ノックバックをほとんど、またはまったく受けません。', '攻撃されてもほとんど動かず、コンボが決してつながりません。'],
      autoclicker: ['プレイヤーの代わりに速く一定にクリックします。', '長い戦いでも落ちないとても高いクリック速度。'],
      aimassist: ['照準を自動でプレイヤーに向けます。', '照準がなめらかで不自然に相手に吸い付きます。'],
      triggerbot: ['照準がプレイヤーに重なった瞬間に攻撃します。', '無駄なクリックなしで、狙ったまさにその瞬間に攻撃が出ます。'],
      hitboxes: ['他のプレイヤーに攻撃を当てやすくします。', '外れたように見える攻撃が当たります。'],
      criticals: ['ジャンプせずに攻撃をクリティカルにします。', '地面にいるのに毎回クリティカルのパーティクルが出ます。'],
      backtrack: ['少し前にいた位置のプレイヤーを攻撃します。', 'すでに射程の外に出たプレイヤーに当てます。'],
      lagrange: ['先に当てるためにわざとラグを起こします。', '戦いの直前にいつもカクついてテレポートするように見えます。'],
      eagle: ['ブロックの端ごとに1ティックだけスニークします（レジットスキャフォールド）。', 'スニークのタイミングが毎回完璧な、速いスニーク橋架け。'],
      esp: ['壁越しにプレイヤーが見えます。', 'ブロックの裏のプレイヤーを追い、いつもあなたの居場所を知っています。'],
      tracers: ['マップ上の全プレイヤーへ線を引きます。', '全員の位置を知っていて、隠れたプレイヤーへまっすぐ向かいます。'],
      xray: ['壁越しに鉱石やブロックが見えます。', '隠れたベッドや防衛の弱い所へまっすぐ掘り進みます。'],
      freecam: ['周りを見るためにカメラを体から離して動かします。', '立ち止まったまま壁の向こうに何があるかを知っています。'],
    },
    zh: {
      killaura: ['自动攻击周围的玩家，连没在看的人也打。', '看着别处也在出手，同时完美命中好几个人，原地转圈。'],
      omnisprint: ['朝任何方向都能疾跑，连后退和横移也行。', '倒着走却有疾跑的速度和疾跑粒子。'],
      speed: ['移动速度远超疾跑的极限。', '没有速度药水却甩开疾跑的玩家，常常是一小跳一小跳地走。'],
      fly: ['在空中飞行而不下落。', '脚下没有方块却悬在虚空上方或往上升。'],
      glide: ['像滑翔一样非常缓慢地下落。', '下落比正常慢得多，还能在空中越过缺口。'],
      airjump: ['已经在空中还能再跳一次。', '脚下什么都没有，却每跳一次都更高。'],
      longjump: ['跳得比正常远得多。', '一跳就越过好几格宽的缺口，起跳时常常有一股加速。'],
      highjump: ['跳得比正常高得多。', '不搭路就跳上几格高的墙或岛。'],
      step: ['像走楼梯一样直接走上整格方块。', '不用跳就上了一格或更多。'],
      spider: ['像爬梯子一样爬墙。', '在没有梯子和藤蔓的平墙上笔直往上滑。'],
      fastladder: ['爬梯子和藤蔓比正常快得多。', '一眨眼就窜上了梯子。'],
      jesus: ['在水和岩浆上像在地面上一样行走。', '在水面上奔跑而不下沉。'],
      noweb: ['在蜘蛛网里也能全速移动。', '直接穿过用来困住或减慢他的蜘蛛网。'],
      phase: ['穿过方块和墙壁。', '突然出现在床的防御里面，或者直接穿墙。'],
      scaffold: ['奔跑时在脚下放方块，比手动搭路还快。', '看着前方或几乎不低头就全速搭路，从不漏放一格。'],
      tower: ['笔直往上搭，比跳跃允许的更快。', '一根柱子长得远比每跳一格快。'],
      autoblock: ['在两次攻击之间自动用剑格挡。', '剑一直举着格挡，却仍在全速攻击。'],
      noslow: ['吃东西、喝药水、格挡或拉弓时仍全速奔跑。', '吃金苹果或用剑格挡时还在疾跑。'],
      bednuker: ['隔着床周围的方块把床挖掉。', '你的床被挖了，防御却还完好，而那名玩家就在附近。'],
      nuker: ['一次挖掉身边所有的方块。', '玩家周围的方块一瞬间呈圆形消失。'],
      fastplace: ['放方块没有任何间隔。', '墙和桥几乎一下子就出现了。'],
      speedmine: ['挖方块比工具允许的快得多。', '用很差的镐子，末地石或黑曜石一眨眼就没了。'],
      nofall: ['不受摔落伤害。', '从很高的地方掉下来也不掉血。'],
      antivoid: ['掉进虚空时自动把自己拉回来。', '从边缘掉下去，又一下子回到岛上。'],
      blink: ['先扣住自己的移动，再一次性全部发出。', '站着不动，然后瞬移很远，常常直接到床上。'],
      timer: ['只为自己加快游戏速度。', '走路、吃东西、搭路，这名玩家做什么都像快进。'],
      cheststealer: ['一瞬间清空箱子。', '箱子或末影箱一打开就被清空。'],
      invmanager: ['自动整理、穿戴和丢弃物品。', '即使在奔跑，也立刻穿上盔甲并丢掉杂物。'],
      autoclutch: ['一掉下去就在脚下放方块。', '被打下去后总能以完美的时机救回自己。'],
      antifireball: ['自动把火球打回去。', '每个火球都会立刻被打回，连背后的也一样。'],
      reach: ['在手臂够不到的距离（超过 3 格）出手。', '总能先打中，距离远到你根本够不着。'],
      velocity: ['几乎不受或完全不受击退。', '被打时几乎不动，从来不会被连击。'],
      autoclicker: ['替玩家点击，又快又稳。', '点击速度非常高，长时间打架也从不下降。'],
      aimassist: ['自动把准星转向玩家。', '准星以平滑而不自然的方式粘在目标上。'],
      triggerbot: ['准星一对准玩家就立刻攻击。', '攻击恰好在瞄准的那一刻打出，没有一次空点。'],
      hitboxes: ['让其他玩家更容易被打中。', '看起来打空的攻击也能命中。'],
      criticals: ['不用跳就把攻击变成暴击。', '站在地上却每一下都有暴击粒子。'],
      backtrack: ['打中玩家片刻之前所在的位置。', '能打中已经离开攻击范围的玩家。'],
      lagrange: ['故意制造延迟来抢先出手。', '每次打架前都好像卡顿并瞬移了一下。'],
      eagle: ['在每个方块边缘潜行一刻（“合法”搭路）。', '快速的潜行搭路，每一次潜行都恰到好处。'],
      esp: ['隔着墙看到玩家。', '追踪方块后面的玩家，总是知道你在哪。'],
      tracers: ['向地图上的每名玩家画线。', '知道每个人的位置，直奔躲起来的玩家。'],
      xray: ['隔着墙看到矿石和方块。', '直接挖向藏起来的床或防御的薄弱点。'],
      freecam: ['让镜头离开身体四处查看。', '站着不动就知道墙后有什么。'],
    },
  };

  const LANGS = ['en', 'fr', 'es', 'de', 'pt', 'ko', 'ja', 'zh'];

  const CHEAT_GUIDE = LIST.map(([id, title, kind, flagged]) => {
    const text = {};
    for (const code of LANGS) if (TEXT[code] && TEXT[code][id]) text[code] = TEXT[code][id];
    return { id, title, kind, flagged, text };
  });

  function lang() {
    return window.i18n && typeof window.i18n.lang === 'string' ? window.i18n.lang : 'en';
  }

  function words(code) {
    const ui = window.CHEAT_UI || UI;
    return Object.assign({}, ui.en, ui[code] || {});
  }

  function sentences(cheat, code) {
    const own = cheat.text && cheat.text[code];
    return Array.isArray(own) && own.length === 2 ? own : cheat.text.en;
  }

  function node(tag, cls, text) {
    const el = document.createElement(tag);
    if (cls) el.className = cls;
    if (text !== undefined) el.textContent = text;
    return el;
  }

  function cheatLine(cheat, w, code, open) {
    const [what, spot] = sentences(cheat, code);
    const item = node('details', 'cheat');
    item.dataset.cheat = cheat.id;
    item.open = open;
    const summary = node('summary', 'cheat-summary');
    summary.append(node('span', 'cheat-title', cheat.title), node('span', 'cheat-what', what));
    if (cheat.flagged) {
      const mark = node('span', 'cheat-flag', '✓');
      mark.title = w.flagged;
      mark.setAttribute('aria-label', w.flagged);
      summary.append(mark);
    }
    item.append(summary, node('p', 'cheat-spot', w.spot + ' ' + spot));
    return item;
  }

  function renderCheatGuide() {
    const host = document.getElementById('cheat-guide');
    if (!host) return false;
    const code = lang();
    const w = words(code);
    // Entries the player opened stay open across a redraw.
    const opened = new Set(Array.from(host.querySelectorAll('details.cheat[open]')).map((d) => d.dataset.cheat));
    host.classList.add('client', 'cheat-guide');
    const parts = [node('h2', 'cheat-guide-title', w.title)];
    for (const kind of ['blatant', 'closet']) {
      const head = node('p', 'cheat-kind');
      head.dataset.kind = kind;
      head.append(node('b', 'cheat-kind-word', w[kind]), document.createTextNode(' '), node('span', 'cheat-kind-note', w[kind + 'Note']));
      const group = node('div', 'cheat-group');
      group.dataset.kind = kind;
      for (const cheat of window.CHEAT_GUIDE || CHEAT_GUIDE) {
        if (cheat.kind === kind) group.append(cheatLine(cheat, w, code, opened.has(cheat.id)));
      }
      parts.push(head, group);
    }
    host.replaceChildren(...parts);
    return true;
  }

  window.CHEAT_GUIDE = CHEAT_GUIDE;
  window.CHEAT_UI = UI;
  window.renderCheatGuide = renderCheatGuide;

  // The Cheater tags page may add its container after start: draw into it once it appears.
  function watchForHost() {
    if (document.getElementById('cheat-guide') || typeof MutationObserver !== 'function') return;
    const pages = document.getElementById('pages') || document.body;
    const watcher = new MutationObserver(() => {
      if (document.getElementById('cheat-guide')) {
        watcher.disconnect();
        renderCheatGuide();
      }
    });
    watcher.observe(pages, { childList: true, subtree: true });
  }

  function hook() {
    const norvane = window.norvane;
    if (!norvane) return;
    norvane.onLanguage(() => renderCheatGuide());
    norvane.onStart(() => { renderCheatGuide(); watchForHost(); });
  }
  // main.js loads after this file; its start runs at DOMContentLoaded, after this listener.
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', hook);
  else hook();
})();
