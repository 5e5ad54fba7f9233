package norvane.health;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.FileTime;
import java.security.MessageDigest;
import java.util.jar.JarFile;
import java.util.jar.Manifest;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Writes the health file the desktop app reads to tell whether this jar ran, which copy it
 * was, and whether this version keeps failing at game start (then the app rolls it back).
 *
 * <p>Members: version, starts (starts of this version, counted across runs), healthy (this
 * version once stayed up for the healthy delay, 60 s unless the system property
 * norvane.healthySeconds says otherwise), jar (SHA-256 of this jar, lower-case hex). The file's
 * modification time is the moment of the last start. Every write goes through a temporary file
 * and a rename, so the app never reads half a file.
 */
public final class HealthWriter {
    private static final long MAX_STARTS = 4294967295L;

    private final Path file;
    private final String version;
    private final String jarDigest;
    private final FileTime startedAt;
    private long starts;

    private HealthWriter(Path file, String version, String jarDigest, FileTime startedAt) {
        this.file = file;
        this.version = version;
        this.jarDigest = jarDigest;
        this.startedAt = startedAt;
    }

    /** Records one start in the named health file; never throws into the game. */
    public static void recordStart(Class<?> anchor, String fileName) {
        try {
            Path folder = dataFolder();
            if (folder == null) return;
            Path jar = jarOf(anchor);
            HealthWriter writer = new HealthWriter(folder.resolve(fileName), versionOf(jar),
                    jar == null ? "" : sha256(jar), FileTime.fromMillis(System.currentTimeMillis()));
            boolean healthy = writer.countStart();
            writer.write(healthy);
            if (!healthy) writer.markHealthyLater(healthySeconds());
        } catch (Throwable ignored) {
            // A health file is worth less than a game that starts.
        }
    }

    /** True when the JVM's command line mentions Lunar Client's folder. */
    public static boolean runningInLunar() {
        return commandLine().toLowerCase(java.util.Locale.ROOT).contains(".lunarclient");
    }

    // LOCALAPPDATA/Norvane as the app computes it; on Linux the desktop app falls back to
    // XDG_DATA_HOME or ~/.local/share when LOCALAPPDATA is unset, and so do we.
    static Path dataFolder() {
        String base = System.getenv("LOCALAPPDATA");
        if (base == null || base.isEmpty()) {
            if (File.separatorChar == '\\') return null;
            base = System.getenv("XDG_DATA_HOME");
            if (base == null || base.isEmpty()) {
                String home = System.getProperty("user.home");
                if (home == null || home.isEmpty()) return null;
                base = Paths.get(home, ".local", "share").toString();
            }
        }
        return Paths.get(base, "Norvane");
    }

    private static Path jarOf(Class<?> anchor) throws Exception {
        if (anchor.getProtectionDomain().getCodeSource() == null) return null;
        return Paths.get(anchor.getProtectionDomain().getCodeSource().getLocation().toURI());
    }

    private static String versionOf(Path jar) {
        if (jar == null) return "";
        try (JarFile file = new JarFile(jar.toFile())) {
            Manifest manifest = file.getManifest();
            String v = manifest == null ? null
                    : manifest.getMainAttributes().getValue("Implementation-Version");
            return v == null ? "" : v;
        } catch (IOException e) {
            return "";
        }
    }

    static String sha256(Path jar) throws Exception {
        MessageDigest digest = MessageDigest.getInstance("SHA-256");
        byte[] buffer = new byte[65536];
        try (InputStream in = Files.newInputStream(jar)) {
            int n;
            while ((n = in.read(buffer)) > 0) digest.update(buffer, 0, n);
        }
        StringBuilder hex = new StringBuilder(64);
        for (byte b : digest.digest()) hex.append(String.format("%02x", b & 0xff));
        return hex.toString();
    }

    private static long healthySeconds() {
        try {
            long s = Long.parseLong(System.getProperty("norvane.healthySeconds", "60"));
            return s < 0 ? 60 : s;
        } catch (NumberFormatException e) {
            return 60;
        }
    }

    private static String commandLine() {
        StringBuilder all = new StringBuilder();
        try {
            byte[] raw = Files.readAllBytes(Paths.get("/proc/self/cmdline"));
            all.append(new String(raw, StandardCharsets.UTF_8).replace('\0', ' '));
        } catch (Throwable ignored) {
            // not Linux
        }
        try {
            for (String arg : java.lang.management.ManagementFactory.getRuntimeMXBean()
                    .getInputArguments())
                all.append(' ').append(arg);
        } catch (Throwable ignored) {
            // a runtime without java.management
        }
        for (String key : new String[] {"sun.java.command", "java.class.path", "java.home"}) {
            String value = System.getProperty(key);
            if (value != null) all.append(' ').append(value);
        }
        return all.toString();
    }

    // Counts this start; true when this version already ran well before.
    private boolean countStart() {
        String old = null;
        try {
            old = new String(Files.readAllBytes(file), StandardCharsets.UTF_8);
        } catch (IOException e) {
            // first start
        }
        boolean healthy = false;
        starts = 1;
        if (old != null && version.equals(stringMember(old, "version"))) {
            String n = match(old, "\"starts\"\\s*:\\s*(\\d{1,19})");
            long before = 0;
            try {
                before = n == null ? 0 : Long.parseLong(n);
            } catch (NumberFormatException e) {
                before = MAX_STARTS;
            }
            starts = Math.min(MAX_STARTS, before + 1);
            healthy = "true".equals(match(old, "\"healthy\"\\s*:\\s*(true|false)"));
        }
        return healthy;
    }

    private void markHealthyLater(final long seconds) {
        Thread timer = new Thread(new Runnable() {
            @Override
            public void run() {
                try {
                    Thread.sleep(seconds * 1000L);
                    write(true);
                } catch (Throwable ignored) {
                    // the game ends before it counts as healthy
                }
            }
        }, "norvane-health");
        timer.setDaemon(true);
        timer.start();
    }

    private synchronized void write(boolean healthy) throws IOException {
        Files.createDirectories(file.getParent());
        String text = "{\n"
                + "  \"version\": \"" + escape(version) + "\",\n"
                + "  \"starts\": " + starts + ",\n"
                + "  \"healthy\": " + healthy + ",\n"
                + "  \"jar\": \"" + jarDigest + "\"\n"
                + "}";
        Path temp = file.resolveSibling(file.getFileName() + ".tmp");
        Files.write(temp, text.getBytes(StandardCharsets.UTF_8));
        // The modification time tells the app when the game last started, not when it was
        // found healthy.
        Files.setLastModifiedTime(temp, startedAt);
        try {
            Files.move(temp, file, StandardCopyOption.REPLACE_EXISTING,
                    StandardCopyOption.ATOMIC_MOVE);
        } catch (AtomicMoveNotSupportedException e) {
            Files.move(temp, file, StandardCopyOption.REPLACE_EXISTING);
        }
    }

    private static String stringMember(String json, String name) {
        String raw = match(json, "\"" + name + "\"\\s*:\\s*\"((?:[^\"\\\\]|\\\\.)*)\"");
        try {
            return raw == null ? null : unescape(raw);
        } catch (NumberFormatException e) {
            // A damaged file must not stop every later start from being recorded.
            return null;
        }
    }

    private static String match(String text, String regex) {
        Matcher m = Pattern.compile(regex).matcher(text);
        return m.find() ? m.group(1) : null;
    }

    private static String escape(String s) {
        StringBuilder out = new StringBuilder();
        for (char c : s.toCharArray()) {
            if (c == '"' || c == '\\') out.append('\\').append(c);
            else if (c < 0x20) out.append(String.format("\\u%04x", (int) c));
            else out.append(c);
        }
        return out.toString();
    }

    private static String unescape(String s) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c != '\\' || i + 1 >= s.length()) {
                out.append(c);
                continue;
            }
            char next = s.charAt(++i);
            if (next == 'u' && i + 4 < s.length()) {
                out.append((char) Integer.parseInt(s.substring(i + 1, i + 5), 16));
                i += 4;
            } else {
                out.append(next);
            }
        }
        return out.toString();
    }
}
