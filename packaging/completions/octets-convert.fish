# fish completion of octets-convert, found in /usr/share/fish/vendor_completions.d/: its
# options; file names, for the list and the image, are fish's own completion of every
# word. An option that takes a value is one more line, with -x -a 'word1 word2' for
# words, or -r -F for a file.

complete -c octets-convert -s r -l to-list -d "Relire une image d'octets en liste de valeurs"
complete -c octets-convert -l help -d 'Montrer comment utiliser octets-convert'
complete -c octets-convert -l version -d 'Montrer la version, le copyright et la licence'
complete -c octets-convert -l format -x -a 'bin c ihex srec' -d "Écrire l'image dans ce format"
complete -c octets-convert -l name -x -d 'Nom du tableau de la source C'
complete -c octets-convert -l address -x -d 'Adresse du premier octet en Intel HEX ou S-records'
