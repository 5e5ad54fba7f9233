// A tiny game stand-in for the agent tests: `java -javaagent:... Sleeper.java MS [FILE] [words]`
// stays up MS milliseconds, or, with FILE, until FILE reports "healthy": true (at most MS).
import java.nio.file.Files;
import java.nio.file.Paths;

public class Sleeper {
    public static void main(String[] args) throws Exception {
        long deadline = System.currentTimeMillis() + Long.parseLong(args[0]);
        String file = args.length > 1 && !args[1].startsWith("-") ? args[1] : null;
        while (System.currentTimeMillis() < deadline) {
            if (file != null && Files.exists(Paths.get(file))
                    && new String(Files.readAllBytes(Paths.get(file))).contains("\"healthy\": true"))
                return;
            Thread.sleep(50);
        }
    }
}
